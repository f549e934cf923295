// The workpiece across the loopback network: the client rebuilds the server's grid
// from the packed rows exactly (after the first pack and after a blow), places the
// bar at the smithy the server used even with another one nearer, and sees the same
// held thickness when the stock is too thick for the packed form.
#include "Characters/CharacterTestWorld.h"
#include "Characters/GameLoopbackSetup.h"

#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "Framework/NetTestHarness.h"
#include "Framework/PlayerController.h"

#include "Core/NetworkVersion.h"

#include <algorithm>

namespace
{
// Runs a server and one client in the same process. Smith is the server's component, so the tests
// act on the server and then step until the client has caught up.
class FWorkpieceNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scope = StartLoopbackGameSettings();
        FNetTestHarnessOptions Options = WorldGameHarnessOptions();
        Harness = std::make_unique<FNetTestHarness>(Options);
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        Harness->AddClient("?Name=Ann");
        ASSERT_TRUE(Harness->StepUntilJoined());
        // Having joined does not yet mean having a character, and the next line uses the pawn
        // without a check.
        ASSERT_TRUE(Harness->StepUntil([&] { return Cast<AVNCharacter>(Harness->ServerControllerOf(0)->GetPawn()); }));
        Smith = Cast<AVNCharacter>(Harness->ServerControllerOf(0)->GetPawn())->SmithComp;
    }

    void TearDown() override
    {
        // The harness goes first, so its worlds are torn down while the settings they were started
        // with still hold.
        Harness.reset();
        FNetworkVersion::ResetForTests();
        Scope.reset();
    }

    static int32 IndexOf(const char* Id)
    {
        // An id that is not found gives the number of rows, one past the last index, so callers
        // must name a configured pattern.
        const auto& Rows = GetDefault<UVNForgingSettings>()->Patterns;
        return static_cast<int32>(std::find_if(Rows.begin(), Rows.end(), [&](const auto& Row) { return Row.Id == FName(Id); }) -
                                  Rows.begin());
    }

    // Null until the bar has reached the client. The first one found will do, because each test
    // picks a single bar.
    AVNWorkpiece* ClientBar() const
    {
        const std::vector<AVNWorkpiece*> Bars = Harness->ClientWorld(0)->GetActorsOfClass<AVNWorkpiece>();
        return Bars.empty() ? nullptr : Bars.front();
    }

    // The thicknesses the client should hold: the server's, through its own packed rows.
    std::vector<float> ServerGridAsSent() const
    {
        // Unpacking into a copy gives the thicknesses as rounded by the packed rows and leaves the
        // server's grid alone. Against these the client can be compared exactly, without a
        // tolerance.
        FVNBarGrid Copy = Smith->Workpiece->Grid;
        EXPECT_TRUE(Copy.UnpackRows());
        return Copy.Thickness;
    }

    // Polled while the network steps, so a bar that has not arrived yet counts as not equal and is
    // no failure.
    bool ClientHoldsServerGrid() const
    {
        const AVNWorkpiece* Bar = ClientBar();
        return Bar && Bar->Grid->Thickness == ServerGridAsSent();
    }

    std::unique_ptr<FSettingsDefaultsScope> Scope;
    std::unique_ptr<FNetTestHarness> Harness;
    UVNSmithComponent* Smith = nullptr;
};
} // namespace

TEST_F(FWorkpieceNetTest, TheClientRebuildsTheServersGridFromThePackedRowsAndPlacesItAtTheUsedSmithy)
{
    UWorld* Server = Harness->ServerWorld();
    AActor* Character = Smith->GetOwner();
    const FVector Standing = Character->GetActorLocation();
    // Two forges side by side: the nearer one stays idle, the other one's anvil gets the bar.
    Server->SpawnActor<AVNSmithy>(FTransform(Standing + FVector(0.0, 40.0, -90.0)));
    // On the ground this forge is 80 cm from the smith and the idle one 40 cm, so a client that
    // simply took the nearest would fail the distance checks at the end.
    AVNSmithy* Used = Server->SpawnActor<AVNSmithy>(FTransform(Standing + FVector(80.0, 0.0, -90.0)));
    Used->bPractice = true;
    ASSERT_TRUE(Smith->PickBar(Used, IndexOf("Gladius"), 0));
    ASSERT_TRUE(Smith->UseStation(Used, EVNStation::Anvil));
    ASSERT_TRUE(Harness->StepUntil([&] { return ClientHoldsServerGrid(); })) << "the first rows";

    // Kept as a copy, because the client's own grid is overwritten when the rows of the blow
    // arrive.
    const std::vector<float> Before = ClientBar()->Grid->Thickness;
    Harness->Step(30);
    Smith->GetGuard().ForgetBlows();
    ASSERT_TRUE(Smith->StrikeBlow(FVector2D(0.0, 0.0), Smith->Workpiece->Pose, EVNBlow::Flat, 1.0f, 1.0f));
    ASSERT_TRUE(Harness->StepUntil([&] { return ClientHoldsServerGrid(); })) << "the rows after a blow";
    // Shows that the blow really moved metal; equal grids alone would also be found after a strike
    // that did nothing.
    EXPECT_NE(ClientBar()->Grid->Thickness, Before);
    EXPECT_EQ(ClientBar()->Strain.size(), ClientBar()->Grid->Thickness.size());

    // The smithy may become known on the client later than the rows, so it is waited for on its
    // own.
    ASSERT_TRUE(Harness->StepUntil([&] { return ClientBar()->GetSmithy() != nullptr; }));
    EXPECT_LT(FVector::Dist(ClientBar()->GetSmithy()->GetActorLocation(), Used->GetActorLocation()), 1.0);
    EXPECT_LT(FVector::Dist(ClientBar()->GetActorLocation(), Smith->Workpiece->GetActorLocation()), 1.0)
        << "the client lays the bar on the same anvil as the server";
}

TEST_F(FWorkpieceNetTest, StockTooThickForThePackedRowsIsHeldToTheirRangeOnBothSides)
{
    UVNForgingSettings* Forging = GetMutableDefault<UVNForgingSettings>();
    FVNForgePattern& Knife = Forging->Patterns[static_cast<size_t>(IndexOf("Knife"))];
    // Much extra stock on a short length makes the bar thicker than the packed rows can hold.
    Knife.StockExtra = 60.0f;
    Knife.StockLengthShare = 0.2f;
    AVNSmithy* At = Harness->ServerWorld()->SpawnActor<AVNSmithy>(FTransform(Smith->GetOwner()->GetActorLocation()));
    std::vector<std::string> Lines;
    Smith->OnOwnerMessage.AddLambda([&](const std::string& Text, float) { Lines.push_back(Text); });
    ASSERT_TRUE(Smith->PickBar(At, IndexOf("Knife"), 0));
    const std::vector<float>& Server = Smith->Workpiece->Grid->Thickness;
    // The rows count whole micrometres in 16 bits, so 65535 of them, or 65.535 mm, is the most a
    // cell can carry. The server trims its own grid to this as well, which keeps both sides alike.
    EXPECT_FLOAT_EQ(*std::max_element(Server.begin(), Server.end()), 0.065535f);
    EXPECT_EQ(Lines.front(), "This stock is too thick for the forge: it was trimmed to 65 mm");
    ASSERT_TRUE(Harness->StepUntil([&] { return ClientHoldsServerGrid(); }));
    for (size_t Cell = 0; Cell < Server.size(); ++Cell)
    {
        // Rounding to a whole micrometre is off by half of one at most, and the tolerance adds a
        // little for float error.
        ASSERT_NEAR(ClientBar()->Grid->Thickness[Cell], Server[Cell], 0.6e-6) << "cell " << Cell;
    }
}
