// The viewport hands the local player's keys to its pawn: a pawn restarted on
// its first frame binds its actions, the virtual device's keys reach the
// handlers, and switching to UI-only input completes what was held.
#include "UI/GameViewport.h"

#include "Framework/InputComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

#include "World/World.h"

#include "Input/EnhancedInputSubsystem.h"
#include "Input/VirtualInputDevice.h"

#include "Object/Reflection.h"

#include "Core/Paths.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <string>

// Pawn that records its own input events: each handler adds a letter to Log, so one string shows
// both which events fired and in what order.
class AInputTestPawn : public APawn
{
    VN_CLASS(AInputTestPawn, APawn)
public:
    void BuildActions()
    {
        // Both the restart and the input setup call this, in either order. The guard makes them
        // share one Jump; a second object would leave the handlers bound to an action that no key
        // maps to.
        if (!Context)
        {
            Jump = NewObject<UInputAction>(this, nullptr, "Jump");
            Context = NewObject<UInputMappingContext>(this, nullptr, "Controls");
            Context->MapKey(Jump, EKeys::SpaceBar);
        }
    }
    void PawnClientRestart() override
    {
        Super::PawnClientRestart();
        ++Restarts;
        BuildActions();
        // Needs a possessing player controller that has an input subsystem, as neither pointer is
        // checked.
        GetController<APlayerController>()->GetInputSubsystem()->AddMappingContext(Context, 0);
    }
    void SetupPlayerInputComponent(UInputComponent* Input) override
    {
        BuildActions();
        auto* Enhanced = Cast<UEnhancedInputComponent>(Input);
        Enhanced->BindHandler(Jump, ETriggerEvent::Started, [this](const FInputActionValue&) { Log += "S"; });
        Enhanced->BindHandler(Jump, ETriggerEvent::Completed, [this](const FInputActionValue&) { Log += "C"; });
    }

    UInputAction* Jump = nullptr;
    UInputMappingContext* Context = nullptr;
    int32 Restarts = 0;
    std::string Log;
};

VN_IMPLEMENT_CLASS(AInputTestPawn)

TEST(ViewportPlayerInput, TheLocalPawnIsRestartedOnceAndItsHandlersRunUntilInputGoesToTheUI)
{
    FTestTempDir Saved;
    FPaths::Initialize(std::nullopt, Saved.Get());
    UWorld* World = UWorld::CreateWorld("InputMap", ENetMode::Standalone, nullptr);
    APlayerController* Player = World->SpawnActor<APlayerController>();
    AInputTestPawn* Pawn = World->SpawnActor<AInputTestPawn>();
    Player->Possess(Pawn);
    World->BeginPlay();
    std::unique_ptr<FGameViewport> Viewport = FGameViewport::CreateHeadless(320, 180);
    FVirtualInputDevice Device;
    Viewport->AddInputDevice(&Device);

    Viewport->ProcessInput(World, 0.1f);
    // The second frame shows that the restart does not repeat while the same pawn stays possessed.
    Viewport->ProcessInput(World, 0.1f);
    EXPECT_EQ(Pawn->Restarts, 1);
    Device.PressKey(EKeys::SpaceBar);
    Viewport->ProcessInput(World, 0.1f);
    EXPECT_EQ(Pawn->Log, "S");
    // The device never releases SpaceBar, so the "C" that follows can come only from the change of
    // input mode.
    Player->bUIOnlyInput = true;
    Viewport->ProcessInput(World, 0.1f);
    EXPECT_EQ(Pawn->Log, "SC") << "the switch to the UI releases the key";
    Player->bUIOnlyInput = false;
    // Going back to game input with the key still down must not start the action a second time.
    Viewport->ProcessInput(World, 0.1f);
    EXPECT_EQ(Pawn->Log, "SC");

    // Device is declared after Viewport and would be destroyed before it, so the viewport, which
    // was given the device's address, goes first by hand.
    Viewport.reset();
    World->DestroyWorld();
    FPaths::Initialize();
}

TEST(ViewportPlayerInput, ARemotePlayersControllerHasNoInputOfItsOwn)
{
    UWorld* World = UWorld::CreateWorld("InputMap", ENetMode::DedicatedServer, nullptr);
    APlayerController* Remote = World->SpawnActor<APlayerController>();
    // Code that runs on a server, such as a pawn's restart, can't assume this pointer is set.
    EXPECT_EQ(Remote->GetInputSubsystem(), nullptr);
    World->DestroyWorld();
}
