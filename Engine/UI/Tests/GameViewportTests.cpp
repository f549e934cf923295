/*
 * Runs a headless viewport over a test world to check who gets the input, whose view is used and
 * what a frame leaves behind to read. The fixture builds a game, a player and a 640 by 360
 * viewport fed by a virtual device. Tests press keys on the device or change the player's input
 * mode, then call Frame, which processes input and draws, and look at the viewport's state
 * afterwards.
 */
#include "UI/GameViewport.h"
#include "UI/InputMode.h"

#include "Render/RenderActors.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

#include "Framework/ConsoleCommands.h"
#include "Framework/HUD.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

#include "World/World.h"

#include "Input/VirtualInputDevice.h"

#include "Object/Reflection.h"

#include "Core/Log.h"
#include "Core/Paths.h"
#include "TestGame.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

class AViewportTestHUD : public AHUD
{
    VN_CLASS(AViewportTestHUD, AHUD)
public:
    void DrawHUD() override { DrawRect(FLinearColor::Red, 10, 10, Canvas->GetSizeX() / 4, 30); }
};

VN_IMPLEMENT_CLASS(AViewportTestHUD)

namespace
{
// Records the keys offered to it in order of arrival. It handles each one but W, so a single
// widget shows both a key that stops here and one that goes on to the game.
class SKeyWidget : public SCompoundWidget
{
public:
    bool OnKeyDown(const FKey& Key) override
    {
        Keys.push_back(Key);
        return Key != EKeys::W;
    }
    std::vector<FKey> Keys;
};

class FGameViewportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved files go to a temporary folder, set before the game and the viewport are made.
        FPaths::Initialize(std::nullopt, Saved.Get());
        Game = FTestGame::Builder("ViewportMap").Build();
        World = Game->GetWorld();
        Player = Game->Spawn<APlayerController>();
        World->BeginPlay();
        Viewport = FGameViewport::CreateHeadless(640, 360);
        Viewport->AddInputDevice(&Device);
    }
    void TearDown() override
    {
        // The viewport goes first, while the world it drew still exists. It was also given the
        // address of Device, a member declared after it and so destroyed before it, which makes
        // this explicit reset necessary.
        Viewport.reset();
        Game.reset();
        // The paths are shared by the whole process, so they are set back for the tests that
        // follow.
        FPaths::Initialize();
    }
    // Input comes before drawing, so the picture of a frame already shows what its keys did.
    void Frame(float DeltaSeconds = 0.1f)
    {
        Viewport->ProcessInput(World, DeltaSeconds);
        Viewport->Draw(World, DeltaSeconds);
    }

    FTestTempDir Saved;
    std::unique_ptr<FTestGame> Game;
    // World and Player point into what Game holds and are of no use once it is reset.
    UWorld* World = nullptr;
    APlayerController* Player = nullptr;
    std::unique_ptr<FGameViewport> Viewport;
    FVirtualInputDevice Device;
};
} // namespace

TEST_F(FGameViewportTest, GameOnlyInputGoesToTheGame)
{
    auto Menu = std::make_shared<SKeyWidget>();
    Viewport->AddViewportWidgetContent(Menu, 100);
    // Focus is given on purpose: without it, an empty key list would prove nothing about the mode.
    // No mode is set, so game-only is also shown to be the starting one.
    Viewport->GetWidgets().SetKeyboardFocus(Menu);
    Device.PressKey(EKeys::W);
    Device.PressKey(EKeys::Escape);
    Frame();
    EXPECT_EQ(Viewport->GetInputMode(), EInputModeKind::GameOnly);
    EXPECT_TRUE(Viewport->GetGameInput().IsKeyDown(EKeys::W));
    EXPECT_TRUE(Viewport->GetGameInput().IsKeyDown(EKeys::Escape));
    EXPECT_TRUE(Menu->Keys.empty()) << "widgets get no keys in game-only input";
}

TEST_F(FGameViewportTest, UIOnlyInputGoesToTheFocusedWidgetAndReleasesTheGamesKeys)
{
    // W stays down on the device for the rest of the test, so its release below can only come from
    // the change of mode.
    Device.PressKey(EKeys::W);
    Frame();
    ASSERT_TRUE(Viewport->GetGameInput().IsKeyDown(EKeys::W));

    auto Menu = std::make_shared<SKeyWidget>();
    Viewport->AddViewportWidgetContent(Menu, 100);
    VNInputMode::SetInputMode(*Player, FInputModeUIOnly().SetWidgetToFocus(Menu));
    Device.TapKey(EKeys::Escape);
    Device.PressKey(EKeys::D);
    Frame();
    EXPECT_EQ(Viewport->GetInputMode(), EInputModeKind::UIOnly);
    EXPECT_TRUE(Player->bUIOnlyInput);
    EXPECT_EQ(Viewport->GetWidgets().GetKeyboardFocus(), Menu);
    EXPECT_FALSE(Viewport->GetGameInput().IsKeyDown(EKeys::W)) << "released on the switch";
    // The game sees a regular release in that frame, not just a key that is no longer down.
    EXPECT_TRUE(Viewport->GetGameInput().WasKeyReleased(EKeys::W));
    EXPECT_FALSE(Viewport->GetGameInput().IsKeyDown(EKeys::D));
    EXPECT_EQ(Menu->Keys, (std::vector<FKey>{EKeys::Escape, EKeys::D}));

    VNInputMode::SetInputMode(*Player, FInputModeGameOnly());
    Device.PressKey(EKeys::A);
    Frame();
    EXPECT_FALSE(Player->bUIOnlyInput);
    // Leaving UI-only input takes the focus away, though the menu is still in the viewport.
    EXPECT_EQ(Viewport->GetWidgets().GetKeyboardFocus(), nullptr);
    EXPECT_TRUE(Viewport->GetGameInput().IsKeyDown(EKeys::A));
}

TEST_F(FGameViewportTest, GameAndUIInputOffersKeysToTheWidgetFirst)
{
    auto Picker = std::make_shared<SKeyWidget>();
    Viewport->AddViewportWidgetContent(Picker, 100);
    VNInputMode::SetInputMode(*Player, FInputModeGameAndUI().SetWidgetToFocus(Picker));
    Device.PressKey(EKeys::Two);
    Device.PressKey(EKeys::W);
    Frame();
    EXPECT_EQ(Viewport->GetInputMode(), EInputModeKind::GameAndUI);
    // W is in this list and also reaches the game, because the widget is offered a key before its
    // answer decides who keeps it.
    EXPECT_EQ(Picker->Keys, (std::vector<FKey>{EKeys::Two, EKeys::W}));
    EXPECT_FALSE(Viewport->GetGameInput().IsKeyDown(EKeys::Two)) << "handled by the widget";
    EXPECT_TRUE(Viewport->GetGameInput().IsKeyDown(EKeys::W)) << "not handled: the game's";
}

TEST_F(FGameViewportTest, WithoutAPawnTheFreeCameraFliesAndWithOneThePawnIsTheView)
{
    Device.PressKey(EKeys::W);
    Frame(0.1f);
    Frame(0.1f);
    // W is held through two frames of 0.1 seconds, hence 0.2 seconds of flight.
    const double Flown = FFreeCamera::Speed * 0.2;
    EXPECT_NEAR(Viewport->GetLastView().ViewInfo.Location.X, Flown, 1e-3);
    EXPECT_EQ(Viewport->GetLastView().ViewActor, nullptr);

    APawn* Pawn = World->SpawnActor<APawn>();
    Player->Possess(Pawn);
    Frame(0.1f);
    EXPECT_EQ(Viewport->GetLastView().ViewActor, Pawn);
    // The pawn was spawned at the origin, so its view sits at eye height straight above it.
    EXPECT_EQ(Viewport->GetLastView().ViewInfo.Location, FVector(0, 0, Pawn->BaseEyeHeight));
    // W is still held during the third frame, yet the camera has not moved on from Flown.
    EXPECT_NEAR(Viewport->GetFreeCamera().GetView().Location.X, Flown, 1e-3) << "the free camera waits";
}

TEST_F(FGameViewportTest, AHeadlessFrameGathersTheSceneAndRecordsTheHUD)
{
    // Placed 500 ahead on X, the way the free camera looks from the origin, so that it is in view.
    auto* Box = World->SpawnActor<AStaticMeshActor>(FTransform(FVector(500, 0, 0)));
    Box->StaticMeshComponent->SetStaticMesh(UStaticMesh::GetBasicShape(EBasicShape::Cube));
    FActorSpawnParameters Params;
    Params.Owner = Player;
    Player->SetHUD(World->SpawnActor<AViewportTestHUD>(FTransform::Identity, Params));
    Frame();
    // The second frame tells running totals from values made anew: FramesDrawn reaches 2, while
    // MeshesDrawn and the recorded items stay at 1.
    Frame();
    EXPECT_EQ(Viewport->GetLastScene().Meshes.size(), 1u);
    EXPECT_EQ(Viewport->GetRenderer().GetStats().FramesDrawn, 2u);
    EXPECT_EQ(Viewport->GetRenderer().GetStats().MeshesDrawn, 1);
    const std::vector<FCanvasItem>& Items = Viewport->GetRecordedHUD().GetItems();
    ASSERT_EQ(Items.size(), 1u) << "this frame's drawing only";
    EXPECT_EQ(Items[0].Width, 160.0f) << "a quarter of the 640 pixels";
    EXPECT_TRUE(Viewport->GetRecordedHUD().Project(FVector(1000, 0, 0)).Equals(FVector(320, 180, 1000)))
        << "the recording canvas projects with the frame's view";
}

TEST_F(FGameViewportTest, ScreenshotsNeedARenderer)
{
    std::string Reply;
    ASSERT_TRUE(VNConsole::Execute(Player, World, "Screenshot Headless", Reply));
    // The command only leaves a request, which the next Frame takes up.
    EXPECT_TRUE(Viewport->HasPendingScreenshot());
    FLogCapture Capture;
    Frame();
    // The request is dropped when it fails, not kept for another frame.
    EXPECT_FALSE(Viewport->HasPendingScreenshot());
    EXPECT_TRUE(Capture.ContainsFragment("LogRender", "No screenshot: There is no picture without a renderer"));
    EXPECT_TRUE(Viewport->GetLastScreenshotPath().empty());
}

TEST_F(FGameViewportTest, TheProcessHasOneViewportAtATime)
{
    EXPECT_EQ(FGameViewport::Get(), Viewport.get());
    // Get follows the viewport's lifetime. TearDown resets the pointer again, which does nothing
    // when it is already empty.
    Viewport.reset();
    EXPECT_EQ(FGameViewport::Get(), nullptr);
    std::string Reply;
    // With neither player nor viewport, the command still answers with a message.
    VNConsole::Execute(nullptr, World, "shot", Reply);
    EXPECT_EQ(Reply, "There is no viewport to take a screenshot of.");
}
