// The destination picker without drawing: its rows (order, numbers, distances,
// gone gateways), its keys and what a pick asks of the character.
#include "Characters/CharacterTestWorld.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/UI/VNDestinationMenu.h"

#include "Framework/PlayerController.h"

#include "Core/Format.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds a world with a player, a character and a gateway to leave from, then makes the menu
// object directly, reads its rows and feeds it keys. What a pick did shows in two places: the
// Closed count, raised by the menu's callback, and the travel subsystem, which knows whether the
// character is on a trip. Gateways are destroyed before or after the menu opens, because the two
// give different rows.
class FDestinationMenuTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        // These defaults are shared by the whole process, so the values the tests rely on are set
        // on each run.
        GetMutableDefault<UVNGatewaySettings>()->InteractRange = 3.0f;
        GetMutableDefault<UVNGatewaySettings>()->bDiscovery = false;
        Player = World->SpawnActor<APlayerController>();
        Character = SpawnCharacter();
        Player->Possess(Character);
        // Distances are measured from here, so the 200 in the destinations' X below cancels out:
        // 30200 - 200 = 30000 cm, or 300 m.
        From = AddGateway("Harbour", FVector(200.0, 0.0, 0.0));
        // Needed because the key test calls SetUp again on the same object, where the member's
        // initialiser no longer runs.
        Closed = 0;
    }
    AVNGateway* AddGateway(const char* Name, const FVector& Where)
    {
        AVNGateway* Gateway = World->SpawnActor<AVNGateway>(FTransform(Where));
        Gateway->GatewayName = Name;
        return Gateway;
    }
    std::shared_ptr<SVNDestinationMenu> Open(const std::vector<AVNGateway*>& To)
    {
        SVNDestinationMenu::FArguments Args;
        Args.OwningPlayer = Player;
        Args.Gateway = From;
        Args.Destinations.assign(To.begin(), To.end());
        // Captures the fixture, so a menu mustn't outlive its test.
        Args.OnClosed = [this] { ++Closed; };
        return std::make_shared<SVNDestinationMenu>(std::move(Args));
    }
    bool IsTravelling() const { return UVNTravelSubsystem::Get(World)->IsTravelling(Character) != nullptr; }

    APlayerController* Player = nullptr;
    AVNCharacter* Character = nullptr;
    AVNGateway* From = nullptr;
    int32 Closed = 0;
};
} // namespace

TEST_F(FDestinationMenuTest, RowsKeepTheGivenOrderAndTheirNumbers)
{
    AVNGateway* Mill = AddGateway("Mill", FVector(30200.0, 0.0, 5000.0)); // 300 m flat, height ignored
    AVNGateway* Gone = AddGateway("Gone", FVector(50200.0, 0.0, 0.0));
    AVNGateway* Peak = AddGateway("Peak", FVector(200.0, 120000.0, 0.0));
    // Picker opens while the second gateway still stands and Later after it has gone; the same
    // list goes to both.
    const std::shared_ptr<SVNDestinationMenu> Picker = Open({Mill, Gone, Peak});
    Gone->Destroy();
    const std::shared_ptr<SVNDestinationMenu> Later = Open({Mill, Gone, Peak});

    // The corridor lengths are asked of the settings and not written out, so tuning the pathway
    // doesn't break the test.
    const UVNPathwaySettings& Pathway = *GetDefault<UVNPathwaySettings>();
    const std::vector<std::string> Expected = {
        "Harbour: where to?",
        VNPrintf("1.  Mill    300 m away, %.0f m through the pathway", Pathway.CorridorLength(300.0f)),
        VNPrintf("3.  Peak    1200 m away, %.0f m through the pathway", Pathway.CorridorLength(1200.0f)),
        "Click one or press its number. Esc or Tab: stay here.",
    };
    EXPECT_EQ(Later->GetList().Texts(), Expected) << "a gone gateway has no row and the next keeps its number";
    // Heading, three destinations and footer make five, though one gateway is gone by now.
    EXPECT_EQ(Picker->GetList().Texts().size(), 5u) << "rows are fixed when the picker opens";

    // With the starting gateway gone the heading falls back to a general word, and even the two
    // standing destinations get no row.
    From->Destroy();
    EXPECT_EQ(Open({Mill, Peak})->GetList().Texts(),
              (std::vector<std::string>{"Gateway: where to?", Expected.back()}));
}

TEST_F(FDestinationMenuTest, NumberKeysPickAndEscapeOrTabStay)
{
    struct FCase
    {
        const char* Name;
        FKey Key;
        bool bHandled;
        bool bCloses;
        bool bTravels;
    };
    const FCase Cases[] = {
        {"One picks the first", EKeys::One, true, true, true},
        {"Three picks the third", EKeys::Three, true, true, true},
        {"Two is a gone gateway: closes without a trip", EKeys::Two, true, true, false},
        {"Four is beyond the list", EKeys::Four, false, false, false},
        {"Nine is beyond the list", EKeys::Nine, false, false, false},
        {"Escape stays here", EKeys::Escape, true, true, false},
        {"Tab stays here", EKeys::Tab, true, true, false},
        {"the number pad is no number key", EKeys::NumPadOne, false, false, false},
        {"other keys", EKeys::E, false, false, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A pick can start a trip and raises Closed, so each case needs a fresh world. The one
        // gtest set up is torn down first, and gtest's own TearDown ends the last.
        TearDown();
        SetUp();
        AVNGateway* Gone = AddGateway("Gone", FVector(50200.0, 0.0, 0.0));
        const std::shared_ptr<SVNDestinationMenu> Picker =
            Open({AddGateway("A", FVector(40200.0, 0.0, 0.0)), Gone, AddGateway("C", FVector(200.0, 60000.0, 0.0))});
        // Destroyed after opening, so row 2 is still listed. Its key is therefore taken and closes
        // the menu, but there is nowhere to go.
        Gone->Destroy();
        EXPECT_EQ(Picker->OnKeyDown(Case.Key), Case.bHandled);
        EXPECT_EQ(Closed, Case.bCloses ? 1 : 0);
        EXPECT_EQ(IsTravelling(), Case.bTravels);
    }
}

TEST_F(FDestinationMenuTest, TenDestinationsAreAllListedAndTheTenthIsClicked)
{
    std::vector<AVNGateway*> Ten;
    for (int32 Index = 0; Index < 10; ++Index)
    {
        // From 200 m to 290 m away, in steps of 10 m.
        Ten.push_back(AddGateway("G", FVector(20200.0 + 1000.0 * Index, 0.0, 0.0)));
    }
    const std::shared_ptr<SVNDestinationMenu> Picker = Open(Ten);
    // The gateways share one name, so the number is what tells the tenth row from the others.
    const FVNMenuItem* Tenth = Picker->GetList().FindHolding("10.  G");
    ASSERT_NE(Tenth, nullptr);
    EXPECT_FALSE(Picker->OnKeyDown(EKeys::Zero)) << "no key stands for the tenth";
    // Calls the row's own handler, the way left for a row that no key reaches.
    Tenth->OnClick();
    EXPECT_EQ(Closed, 1);
    EXPECT_TRUE(IsTravelling());
}

TEST_F(FDestinationMenuTest, APickWithoutACharacterOnlyCloses)
{
    const std::shared_ptr<SVNDestinationMenu> Picker = Open({AddGateway("A", FVector(40200.0, 0.0, 0.0))});
    // Done after opening, so the menu was built with a character and has to notice at the pick
    // that there is none.
    Player->UnPossess();
    // Counts from 0, unlike the numbers shown: 0 is row 1.
    Picker->ChooseDestination(0);
    EXPECT_EQ(Closed, 1);
    EXPECT_FALSE(IsTravelling());
}
