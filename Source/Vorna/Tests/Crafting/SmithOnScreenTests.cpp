// A player at a smithy as a person meets it: a client with an offscreen window,
// driven by the virtual input device over the loopback to a dedicated server. E at
// the anvil blends into the close-up view, the mouse moves the hammer, a held left button
// lands a blow on the server's bar, E again blends the view back; the station view's
// picture shows the glowing bar in the middle of the screen, and with the heads-up
// display on, the overlay's views of the bar at its right; the veil behind the floating
// copy dims the room by its setting.
#include "Characters/CharacterTestWorld.h"
#include "Characters/GameLoopbackSetup.h"

#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgeRecords.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "UI/GameViewport.h"

#include "Framework/HUD.h"
#include "Framework/NetTestHarness.h"
#include "Framework/PlayerController.h"
#include "Input/VirtualInputDevice.h"

#include "Render/CameraComponent.h"
#include "Render/LineBatchComponent.h"
#include "Render/Material.h"
#include "Render/PlayerView.h"
#include "Render/Screenshot.h"
#include "Render/StaticMeshComponent.h"

#include "Core/NetworkVersion.h"
#include "Core/Paths.h"
#include "OffscreenViewport.h"
#include "TestTempDir.h"

#include <algorithm>

namespace
{
constexpr int32 Width = 480;
constexpr int32 Height = 270;

class FSmithOnScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPaths::Initialize(std::nullopt, Saved.Get());
        std::string Error;
        Viewport = OpenOffscreenViewport(Width, Height, Error);
        if (!Viewport)
        {
            GTEST_SKIP() << "No OpenGL 3.3 window here: " << Error;
        }
        Viewport->AddInputDevice(&Device);
        Scope = StartLoopbackGameSettings();
        // The close-up views keep the world's exposure and no veil dims them: the overlay's backing is
        // measured against the picture.
        GetMutableDefault<UVNForgingSettings>()->CloseUpExposure = 0.0f;
        GetMutableDefault<UVNForgingSettings>()->AnvilViewExposure = 0.0f;
        GetMutableDefault<UVNForgingSettings>()->AnvilViewVeil = 0.0f;
        FNetTestHarnessOptions Options = WorldGameHarnessOptions();
        Harness = std::make_unique<FNetTestHarness>(Options);
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        Harness->AddClient("?Name=Ann");
        ASSERT_TRUE(Harness->StepUntilJoined());
        ASSERT_TRUE(Frames([&] { return ServerSmith() && OwnSmith(); }));
        // The pictures look at the station's view itself: the client's heads-up display stays off.
        if (AHUD* HUD = Harness->ClientController(0)->GetHUD())
        {
            HUD->bShowHUD = false;
        }
    }

    void TearDown() override
    {
        // The first bar at work read it from Content for the process.
        UMaterial::RegisterMaterial(VeilPath, nullptr);
        Harness.reset();
        if (Viewport)
        {
            Viewport->RemoveInputDevice(&Device);
        }
        Viewport.reset();
        FNetworkVersion::ResetForTests();
        Scope.reset();
        FPaths::Initialize();
    }

    UVNSmithComponent* SmithOf(APlayerController* Player) const
    {
        const APawn* Pawn = Player ? Player->GetPawn() : nullptr;
        return Pawn ? Pawn->FindComponentByClass<UVNSmithComponent>() : nullptr;
    }
    UVNSmithComponent* ServerSmith() const { return SmithOf(Harness->ServerControllerOf(0)); }
    UVNSmithComponent* OwnSmith() const { return SmithOf(Harness->ClientController(0)); }
    UWorld* ClientWorld() const { return Harness->ClientWorld(0); }

    // Frames as the client's engine loop runs them: the devices' keys, the worlds, the picture.
    bool Frames(const std::function<bool()>& Done, int32 MaxFrames = 300)
    {
        for (int32 Frame = 0; Frame < MaxFrames; ++Frame)
        {
            if (Done())
            {
                return true;
            }
            Frames(1);
        }
        return Done();
    }
    void Frames(int32 Count)
    {
        for (int32 Frame = 0; Frame < Count; ++Frame)
        {
            Viewport->ProcessInput(ClientWorld(), Harness->GetFixedDelta());
            Harness->Step(1);
            Viewport->Draw(ClientWorld(), Harness->GetFixedDelta());
        }
    }

    static int32 IndexOf(const std::vector<FVNForgePattern>& Rows, const char* Id)
    {
        return static_cast<int32>(std::find_if(Rows.begin(), Rows.end(), [&](const auto& Row) { return Row.Id == FName(Id); }) -
                                  Rows.begin());
    }

    // A practice forge just ahead of Ann, the anvil 80 cm in front and the bar kept hot, and a
    // gladius picked there; the client's copy of the forge, or null.
    AVNSmithy* PickAtAForgeAhead()
    {
        AActor* Ann = ServerSmith()->GetOwner();
        const double Feet = Ann->GetActorLocation().Z - 90.0;
        AVNSmithy* Forge = Harness->ServerWorld()->SpawnActor<AVNSmithy>(
            FTransform(FVector(Ann->GetActorLocation().X + 80.0, Ann->GetActorLocation().Y, Feet)));
        Forge->bPractice = true;
        // The map has smithies of its own: the client's copy of this one is the one at its place.
        AVNSmithy* Seen = nullptr;
        EXPECT_TRUE(Frames([&] {
            for (AVNSmithy* Copy : ClientWorld()->GetActorsOfClass<AVNSmithy>())
            {
                Seen = FVector::Dist(Copy->GetActorLocation(), Forge->GetActorLocation()) < 1.0 ? Copy : Seen;
            }
            return Seen != nullptr;
        }));
        const UVNForgingSettings& Forging = *GetDefault<UVNForgingSettings>();
        ServerSmith()->OnOwnerMessage.AddLambda([this](const std::string& Text, float) { Said = Text; });
        OwnSmith()->Pick(IndexOf(Forging.Patterns, "Gladius"), 0);
        EXPECT_TRUE(Frames([&] { return ServerSmith()->Workpiece.IsValid(); })) << Said;
        EXPECT_TRUE(Frames([&] { return OwnSmith()->Workpiece.IsValid() && OwnSmith()->Workpiece->Grid->IsUsable(); })) << Said;
        return OwnSmith()->Workpiece.IsValid() ? Seen : nullptr;
    }

    FImage Shoot(const char* Name)
    {
        Viewport->RequestScreenshot(Name);
        Frames(1);
        FImage Image;
        std::string Error;
        EXPECT_TRUE(VNScreenshot::LoadPng(Viewport->GetLastScreenshotPath(), Image, Error)) << Error;
        return Image;
    }

    FTestTempDir Saved;
    std::unique_ptr<FGameViewport> Viewport;
    FVirtualInputDevice Device;
    std::unique_ptr<FSettingsDefaultsScope> Scope;
    std::unique_ptr<FNetTestHarness> Harness;
    // The last line the server's smith was shown.
    std::string Said;
    static constexpr const char* VeilPath = "/Game/Forging/M_AnvilVeil.M_AnvilVeil";
};

// The hot bar: dark metal with a red glow, unlike the grey anvil, the wood (tan under the work
// light) and the grass.
bool IsBar(const FColor& C)
{
    return C.R + C.G + C.B < 90 || (C.R > C.G + 70 && C.R > C.B + 90);
}

// The hot metal's own colour, as the side view draws it.
bool IsGlowing(const FColor& C)
{
    return C.R > 150 && C.R > C.G + 60 && C.R > C.B + 90;
}

int32 Brightness(const FColor& C)
{
    return C.R + C.G + C.B;
}

// How many pixels of the row between the two shares of the width are bar.
int32 BarAlongRow(const FImage& Image, int32 Y, double From, double To)
{
    int32 Count = 0;
    for (int32 X = static_cast<int32>(From * Width); X < static_cast<int32>(To * Width); ++X)
    {
        Count += IsBar(Image.GetPixel(X, Y)) ? 1 : 0;
    }
    return Count;
}
} // namespace

TEST_F(FSmithOnScreenTest, EAtTheAnvilTakesTheCloseUpAndTheMouseForgesTheGlowingBar)
{
    AVNSmithy* Seen = PickAtAForgeAhead();
    ASSERT_NE(Seen, nullptr);
    const UVNForgingSettings& Forging = *GetDefault<UVNForgingSettings>();

    Device.TapKey(EKeys::E);
    ASSERT_TRUE(Frames([&] { return OwnSmith()->Steered().ShownStation == EVNStation::Anvil; }));
    EXPECT_GT(FVector::Dist(Viewport->GetLastView().ViewInfo.Location, Seen->AnvilCamera->GetComponentLocation()), 10.0)
        << "the close-up blends in from the pawn's view rather than cutting to it";
    EXPECT_EQ(ServerSmith()->WorkingAt, EVNStation::Anvil);
    EXPECT_EQ(Harness->ClientController(0)->GetViewTarget(), Seen);
    EXPECT_TRUE(Seen->AnvilCamera->IsActive());

    const FVector2D Before = OwnSmith()->Steered().Cursor;
    Device.MoveMouse(40.0f, 0.0f);
    Frames(1);
    EXPECT_GT(OwnSmith()->Steered().Cursor.Y, Before.Y) << "the mouse moves the hammer along the bar";
    Device.MoveMouse(-40.0f, 0.0f);
    Frames(1);

    const std::vector<float> Stock = ServerSmith()->Workpiece->Grid->Thickness;
    Device.PressKey(EKeys::LeftMouseButton);
    Frames(static_cast<int32>(Forging.ChargeSeconds / Harness->GetFixedDelta()) + 2);
    EXPECT_TRUE(OwnSmith()->Steered().bCharging);
    Device.ReleaseKey(EKeys::LeftMouseButton);
    ASSERT_TRUE(Frames([&] { return ServerSmith()->Workpiece->Grid->Thickness != Stock; })) << "the blow reached the server's bar";
    ASSERT_TRUE(Frames([&] { return OwnSmith()->Workpiece->Grid->Thickness != Stock; }, 120)) << "and came back in the rows";

    Frames(3);
    const FImage Picture = Shoot("AnvilView");
    ASSERT_EQ(Picture.Width, Width);
    EXPECT_TRUE(Viewport->GetLastView().ViewInfo.Location.Equals(Seen->AnvilCamera->GetComponentLocation(), 0.1))
        << "the picture is the anvil's close-up";
    // The bar lies across the middle of the view, handle on the left, over the anvil.
    const int32 Span = static_cast<int32>(0.6 * Width) - static_cast<int32>(0.4 * Width);
    EXPECT_EQ(BarAlongRow(Picture, Height / 2, 0.4, 0.6), Span) << Picture.GetPixel(Width / 2, Height / 2).ToString();
    EXPECT_EQ(BarAlongRow(Picture, Height / 2 - Height / 6, 0.4, 0.6), 0) << "the anvil's block above the bar";
    EXPECT_EQ(BarAlongRow(Picture, Height / 8, 0.0, 1.0), 0) << "the floor at the top of the view";

    // With the heads-up display on, the overlay's views of the bar lie over the right of the same view:
    // their dark backing, and on it the bar seen from the side in the colour of its heat.
    Harness->ClientController(0)->GetHUD()->bShowHUD = true;
    Frames(2);
    const FImage Overlay = Shoot("AnvilOverlay");
    ASSERT_EQ(Overlay.Width, Width);
    int64 SumBefore = 0;
    int64 SumAfter = 0;
    int32 GlowBefore = 0;
    int32 GlowAfter = 0;
    for (int32 Y = 135; Y < 220; ++Y)
    {
        for (int32 X = 300; X < 465; ++X)
        {
            SumBefore += Brightness(Picture.GetPixel(X, Y));
            SumAfter += Brightness(Overlay.GetPixel(X, Y));
            GlowBefore += IsGlowing(Picture.GetPixel(X, Y)) ? 1 : 0;
            GlowAfter += IsGlowing(Overlay.GetPixel(X, Y)) ? 1 : 0;
        }
    }
    EXPECT_LT(SumAfter, SumBefore * 8 / 10) << "the views' backing";
    EXPECT_GT(GlowAfter, GlowBefore + 100) << "the bar from the side, in the colour of its heat";

    Device.TapKey(EKeys::E);
    const FVector CloseUp = Viewport->GetLastView().ViewInfo.Location;
    ASSERT_TRUE(Frames([&] { return OwnSmith()->Steered().ShownStation == EVNStation::None; }));
    EXPECT_EQ(Harness->ClientController(0)->GetViewTarget(), Harness->ClientController(0)->GetPawn());
    EXPECT_TRUE(Viewport->GetLastView().ViewInfo.Location.Equals(CloseUp, 0.1)) << "the way back starts at the close-up";
    Frames(static_cast<int32>(Forging.CameraBlend / Harness->GetFixedDelta()) + 2);
    FMinimalViewInfo PawnView;
    VNView::CalcActorView(*Harness->ClientController(0)->GetPawn(), Harness->ClientController(0), 0.0f, PawnView);
    EXPECT_TRUE(Viewport->GetLastView().ViewInfo.Location.Equals(PawnView.Location, 0.1)) << "and ends at the pawn's view";
}

// With the floating piece on, the veil behind the floating copy dims the room by AnvilViewVeil, and
// the copy in front of it is as it was.
TEST_F(FSmithOnScreenTest, AtTheAnvilTheVeilDimsTheRoomBehindTheFloatingCopy)
{
    ASSERT_NE(PickAtAForgeAhead(), nullptr);
    UVNForgingSettings& Forging = *GetMutableDefault<UVNForgingSettings>();
    ASSERT_TRUE(Forging.bFloatingPiece);
    Forging.AnvilViewVeil = 0.0f;
    Device.TapKey(EKeys::E);
    ASSERT_TRUE(Frames([&] { return OwnSmith()->Steered().ShownStation == EVNStation::Anvil; }));
    Frames(static_cast<int32>(Forging.CameraBlend / Harness->GetFixedDelta()) + 3);
    const FImage Clear = Shoot("AnvilUnveiled");
    Forging.AnvilViewVeil = 0.5f;
    Frames(2);
    ASSERT_TRUE(OwnSmith()->Workpiece->GetVeil()->IsVisible());
    const FImage Veiled = Shoot("AnvilVeiled");
    // The room at the top of the view lies behind the veil: half as bright.
    int64 RoomClear = 0;
    int64 RoomVeiled = 0;
    for (int32 Y = 0; Y < Height / 8; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            RoomClear += Brightness(Clear.GetPixel(X, Y));
            RoomVeiled += Brightness(Veiled.GetPixel(X, Y));
        }
    }
    ASSERT_GT(RoomClear, int64{Width} * (Height / 8) * 60) << "a lit room to dim";
    EXPECT_NEAR(static_cast<double>(RoomVeiled) / static_cast<double>(RoomClear), 0.5, 0.05);
    // The floating copy across the middle of the view stands in front of it.
    const int32 Span = static_cast<int32>(0.6 * Width) - static_cast<int32>(0.4 * Width);
    EXPECT_EQ(BarAlongRow(Veiled, Height / 2, 0.4, 0.6), Span);
    int32 Kept = 0;
    for (int32 X = static_cast<int32>(0.4 * Width); X < static_cast<int32>(0.6 * Width); ++X)
    {
        Kept += Veiled.GetPixel(X, Height / 2) == Clear.GetPixel(X, Height / 2) ? 1 : 0;
    }
    EXPECT_GT(Kept, Span * 9 / 10) << "the copy's own pixels are untouched";
}

// Metal thinned under the red limit shows red crosses over the floating copy, drawn in front of it.
TEST_F(FSmithOnScreenTest, AtTheAnvilTheTooThinMarksShowOverTheFloatingBar)
{
    ASSERT_NE(PickAtAForgeAhead(), nullptr);
    Device.TapKey(EKeys::E);
    ASSERT_TRUE(Frames([&] { return OwnSmith()->Steered().ShownStation == EVNStation::Anvil; }));
    Frames(static_cast<int32>(GetDefault<UVNForgingSettings>()->CameraBlend / Harness->GetFixedDelta()) + 3);
    const FImage Before = Shoot("AnvilBeforeMarks");

    // On this machine's bar a band across the middle of the pattern, thinned under the red limit.
    AVNWorkpiece& Bar = *OwnSmith()->Workpiece;
    const UVNForgingSettings& Forging = *GetDefault<UVNForgingSettings>();
    const FVNForgePattern& Pattern = *Bar.GetPattern();
    const FVector2D Place = Bar.Grid->PatternOrigin(Bar.Grid->FindMetalSpan(Forging.MinThickness), Pattern, Forging);
    const int32 Middle = Bar.Grid->ColumnOf(Place.X + Pattern.Length * 0.5);
    for (int32 I = Middle - 4; I <= Middle + 4; ++I)
    {
        for (int32 J = 0; J < Bar.Grid->Across; ++J)
        {
            float& Cell = Bar.Grid.Edit().Thickness[static_cast<size_t>(I + J * Bar.Grid.Edit().Along)];
            Cell = std::min(Cell, Pattern.ThicknessAt(0.5f) * 0.8f);
        }
    }
    Frames(1);
    ASSERT_FALSE(Bar.GetFloatGhost()->GetLines().empty());
    const FImage After = Shoot("AnvilMarks");
    ASSERT_EQ(After.Width, Before.Width);
    // The marks' red, drawn over the bar whatever lies before it: pixels that turned to it.
    int32 Marked = 0;
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            const FColor Now = After.GetPixel(X, Y);
            const FColor Was = Before.GetPixel(X, Y);
            Marked += Now.R > 230 && Now.R > Now.G + 100 && Now.R > Now.B + 120 && Now != Was ? 1 : 0;
        }
    }
    EXPECT_GT(Marked, 20) << "red crosses over the thinned band";
}
