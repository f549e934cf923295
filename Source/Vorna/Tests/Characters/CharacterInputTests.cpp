// The character's controls through the virtual input device: its 19 actions
// and default keys, steering and looking, the refusals while downed, held or
// at a station, releasing every hold at once, held fire and coyote jumps.
#include "CharacterTestWorld.h"

#include "Vorna/Characters/VNCharacterControls.h"
#include "Vorna/Characters/VNBoltLauncher.h"
#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/VNBolt.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/InputComponent.h"
#include "Framework/PlayerController.h"
#include "Input/EnhancedInputSubsystem.h"
#include "Input/InputState.h"
#include "Input/VirtualInputDevice.h"
#include "World/World.h"

#include <string>

namespace
{
// Keys are pressed on a virtual device and travel the whole way: device, input state, the
// controller's actions, the character, then the world tick. A press has no effect until Frames
// runs, so a test presses or releases, runs frames, and reads the character's state. Some tests
// also set combat or station state directly to see which actions are refused.
class FCharacterInputTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        Player = World->SpawnActor<APlayerController>();
        Character = SpawnCharacter();
        // Possession comes last because it needs both the controller and the character.
        Player->Possess(Character);
    }

    // One frame as the engine loop runs it: the device's keys, the player's actions, the world.
    void Frames(int32 Count = 1)
    {
        for (int32 Frame = 0; Frame < Count; ++Frame)
        {
            std::vector<FInputEvent> Collected;
            Device.CollectEvents(Collected);
            // The new input frame is opened before the events are applied, so they count as
            // belonging to this frame.
            State.BeginFrame();
            for (const FInputEvent& Event : Collected)
            {
                State.Apply(Event);
            }
            Player->ProcessPlayerInput(State);
            // The world ticks after the actions have run, so a press takes effect in the same
            // frame.
            World->Tick(FrameTime);
        }
    }

    int32 BoltCount() const { return static_cast<int32>(World->GetActorsOfClass<AVNBolt>().size()); }

    APlayerController* Player = nullptr;
    AVNCharacter* Character = nullptr;
    // The device and the state last for the whole test, so a key stays down over many calls of
    // Frames until ReleaseKey.
    FVirtualInputDevice Device;
    FInputState State;
};
} // namespace

// The bindings are compared as one string, so a missing, extra, changed or reordered key fails and
// the message shows the whole list.
TEST_F(FCharacterInputTest, TheNineteenActionsHaveTheirDefaultKeysInOneContext)
{
    Frames();
    ASSERT_NE(Character->GetControls()->GetInputContext(), nullptr);
    EXPECT_EQ(Character->GetControls()->GetInputContext()->GetName(), "PlayerControls");
    EXPECT_TRUE(Player->GetInputSubsystem()->HasMappingContext(Character->GetControls()->GetInputContext()));
    std::string Keys;
    for (const FEnhancedActionKeyMapping& Mapping : Character->GetControls()->GetInputContext()->GetMappings())
    {
        // A minus sign marks a mapping that has a modifier, such as S and A, which drive the same
        // action as W and D the other way.
        Keys += Mapping.Action->GetName() + "=" + (Mapping.Modifiers.empty() ? "" : "-") + Mapping.Key.ToString() + " ";
    }
    EXPECT_EQ(Keys, "MoveForward=W MoveForward=-S MoveRight=D MoveRight=-A Look=Mouse2D Jump=SpaceBar Sprint=LeftShift "
                    "Roll=LeftAlt Roll=ThumbMouseButton Crouch=LeftControl Crouch=C Fire=LeftMouseButton "
                    "AltFire=RightMouseButton Turn=MouseWheelAxis Edge=R Hammer=One Cutter=Two SlotThree=Three "
                    "Inspect=F Interact=E Abort=Q Menu=Escape Menu=Tab Admin=F12 ");
    const UInputAction* Axes[] = {Character->GetControls()->GetAction(EVNControl::MoveForward), Character->GetControls()->GetAction(EVNControl::MoveRight), Character->GetControls()->GetAction(EVNControl::Turn)};
    // These actions have two directions, so they need a signed number and not just on or off.
    for (const UInputAction* Axis : Axes)
    {
        EXPECT_EQ(Axis->ValueType, EInputActionValueType::Axis1D) << Axis->GetName();
    }
    EXPECT_EQ(Character->GetControls()->GetAction(EVNControl::Look)->ValueType, EInputActionValueType::Axis2D);
    EXPECT_EQ(Character->GetControls()->GetAction(EVNControl::Jump)->ValueType, EInputActionValueType::Boolean);
    auto* Input = Cast<UEnhancedInputComponent>(Character->InputComponent);
    ASSERT_NE(Input, nullptr);
    // This counts bound events and not keys. It is more than the 19 actions because an action can
    // be bound to several events, as Fire is also bound to its release.
    EXPECT_EQ(Input->GetNumActionBindings(), 26);
    EXPECT_TRUE(Input->HasBinding(Character->GetControls()->GetAction(EVNControl::Fire), ETriggerEvent::Completed));
}

TEST_F(FCharacterInputTest, WASDAndTheMouseSteerAndTurnTheCharacter)
{
    Frames();
    const FVector Start = Character->GetActorLocation();
    Device.PressKey(EKeys::W);
    Frames(30);
    EXPECT_GT(Character->GetActorLocation().X - Start.X, 100.0) << "W walks along the view's yaw (+X)";
    Device.ReleaseKey(EKeys::W);
    Device.PressKey(EKeys::D);
    // Read after W is let go. Any remaining forward motion runs along X and does not add to the
    // distance measured in Y.
    const double YBefore = Character->GetActorLocation().Y;
    Frames(30);
    EXPECT_GT(Character->GetActorLocation().Y - YBefore, 50.0) << "D walks to the view's right (+Y)";
    Device.ReleaseKey(EKeys::D);

    // Both the setting and the player's own sensitivity scale the mouse. With 0.1 degrees and a
    // sensitivity of 1, 100 counts would turn the view by 10 degrees.
    const float DegreesPerCount = Settings().LookDegreesPerPixel * GetPrefMouseSensitivity();
    Device.MoveMouse(100.0f, 20.0f);
    Frames();
    EXPECT_NEAR(Player->GetControlRotation().Yaw, 100.0 * DegreesPerCount, 1e-3);
    EXPECT_NEAR(Player->GetControlRotation().Pitch, 20.0 * DegreesPerCount, 1e-3) << "mouse forward looks up";

    // The character gets 30 frames to stop before the ground height is read, and the jump is
    // measured from there.
    Frames(30);
    const double Ground = Feet(Character);
    Device.PressKey(EKeys::SpaceBar);
    Frames(10);
    EXPECT_GT(Feet(Character) - Ground, 20.0) << "Space jumps";
    Device.ReleaseKey(EKeys::SpaceBar);
}

// Refusing a press must not swallow the release as well. If it did, a jump held when the player
// was downed or grabbed would stay held afterwards.
TEST_F(FCharacterInputTest, JumpAndRollAreRefusedWhileDownedOrHeldButTheReleaseAlwaysClears)
{
    AVNCreature* Grabber = World->SpawnActor<AVNCreature>(FTransform(FVector(3000.0, 3000.0, 200.0)));
    struct FCase
    {
        const char* Name;
        bool bDowned;
        bool bHeld;
    };
    const FCase Cases[] = {{"downed", true, false}, {"held", false, true}};
    for (const FCase& Case : Cases)
    {
        Character->CombatComp->bDowned = Case.bDowned;
        if (Case.bHeld)
        {
            Character->CombatComp->AddHolder(Grabber);
        }
        // The held jump is set by hand because the refused press below does not set it. Without
        // this the check after the release would have nothing to clear.
        Movement(Character)->SetJumpHeld(true);
        Device.PressKey(EKeys::SpaceBar);
        Device.PressKey(EKeys::LeftAlt);
        Frames();
        EXPECT_FALSE(Character->bPressedJump) << Case.Name;
        EXPECT_FALSE(Movement(Character)->GetMoveInput().bRollRequested) << Case.Name;
        Device.ReleaseKey(EKeys::SpaceBar);
        Device.ReleaseKey(EKeys::LeftAlt);
        Frames();
        EXPECT_FALSE(Movement(Character)->GetMoveInput().bJumpHeld) << Case.Name << ": the release clears the held jump";
        Character->CombatComp->bDowned = false;
        // Runs in both cases, also when no holder was added, so neither state carries over.
        Character->CombatComp->RemoveHolder(Grabber);
    }
}

// First the press is refused at a station, then a crouch begun elsewhere is ended at one. The two
// crouch keys are used in turn, so both are tried.
TEST_F(FCharacterInputTest, CrouchIsRefusedAtAStationButItsReleaseAlwaysClearsTheWish)
{
    Character->SmithComp->WorkingAt = EVNStation::Grinder;
    Device.PressKey(EKeys::C);
    Frames();
    EXPECT_FALSE(Movement(Character)->bWantsToCrouch);
    // The station is left before C is released, and a frame runs after it, so the second half
    // starts with no key down.
    Character->SmithComp->WorkingAt = EVNStation::None;
    Device.ReleaseKey(EKeys::C);
    Frames();
    Device.PressKey(EKeys::LeftControl);
    Frames();
    EXPECT_TRUE(Movement(Character)->bWantsToCrouch);
    // The station is entered while the key is down. A release refused here would leave the
    // character wanting to crouch with no key held.
    Character->SmithComp->WorkingAt = EVNStation::Grinder;
    Device.ReleaseKey(EKeys::LeftControl);
    Frames();
    EXPECT_FALSE(Movement(Character)->bWantsToCrouch);
}

// Several holds are started, each is shown to be on where it can be read, and a single call has to
// end them all, both on the character and in the trip's record of the member.
TEST_F(FCharacterInputTest, ReleaseHeldInputsEndsEveryHoldAtOnce)
{
    // The trip's holds are kept only for its members.
    World->SpawnActor<AVNGateway>(FTransform(FVector(500.0, 0.0, 0.0)));
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(World);
    Travel->AddTripMembers({Character});
    // The member's entry is looked up again at each use, so the checks read its current state and
    // not a pointer kept from before the call.
    const auto Member = [&]() { return Travel->IsTravelling(Character)->Find(Character); };
    ASSERT_NE(Travel->IsTravelling(Character), nullptr);
    Frames();
    // The revive hold is started by a direct call, while the other holds come from keys.
    Character->StartReviveHold();
    Device.PressKey(EKeys::LeftShift);
    Device.PressKey(EKeys::SpaceBar);
    Device.PressKey(EKeys::C);
    Device.PressKey(EKeys::Q);
    Device.PressKey(EKeys::LeftMouseButton);
    Frames();
    // The holds must be on first, or the checks for false further down would pass without
    // ReleaseHeldInputs doing anything.
    ASSERT_TRUE(Character->GetLauncher()->IsFireHeld());
    ASSERT_TRUE(Character->IsAbortHeld());
    ASSERT_TRUE(Member()->bAbortHeld);
    ASSERT_TRUE(Movement(Character)->GetMoveInput().bSprintHeld);
    // The keys are still down on the device and no frame runs after this, so what follows is the
    // work of this call alone and not of key releases.
    Character->ReleaseHeldInputs();
    EXPECT_FALSE(Character->IsReviveHeld());
    EXPECT_FALSE(Member()->bReviveHeld);
    EXPECT_FALSE(Character->GetLauncher()->IsFireHeld());
    EXPECT_FALSE(Character->IsAbortHeld());
    EXPECT_FALSE(Member()->bAbortHeld);
    EXPECT_FALSE(Character->bPressedJump);
    EXPECT_FALSE(Movement(Character)->bWantsToCrouch);
    EXPECT_FALSE(Movement(Character)->GetMoveInput().bSprintHeld);
    EXPECT_FALSE(Movement(Character)->GetMoveInput().bJumpHeld);
}

TEST_F(FCharacterInputTest, HeldFireShootsAtTheCooldownAndStopsOnRelease)
{
    Frames();
    Device.PressKey(EKeys::LeftMouseButton);
    Frames();
    // The first bolt comes in the frame of the press and does not wait for a cooldown.
    EXPECT_EQ(BoltCount(), 1) << "one bolt on the press";
    const int32 Cooldown = FramesFor(Settings().BoltCooldown);
    Frames(Cooldown * 3);
    EXPECT_GE(BoltCount(), 3);
    // Over three more cooldowns, shots at 0, 1, 2 and 3 give at most four bolts. Three also
    // passes, as rounding to frames can push the last one out.
    EXPECT_LE(BoltCount(), 4) << "no faster than the cooldown";
    Device.ReleaseKey(EKeys::LeftMouseButton);
    Frames();
    const int32 AtRelease = static_cast<int32>(World->GetActorsOfClass<AVNBolt>().size());
    Frames(Cooldown * 2);
    // Bolts in flight may end in the meantime, so the count may fall but must not rise.
    EXPECT_LE(BoltCount(), AtRelease) << "released: no more bolts";
    // A tap presses and releases between two frames. The press must still be seen as held for one
    // frame, or a quick click would be lost, and the next frame ends it.
    Device.TapKey(EKeys::LeftMouseButton);
    Frames();
    EXPECT_EQ(Character->GetLauncher()->IsFireHeld(), true) << "a tap is held for its frame";
    Frames();
    EXPECT_FALSE(Character->GetLauncher()->IsFireHeld());
}

TEST_F(FCharacterInputTest, WalkingOffALedgeStillJumpsWithinCoyoteTimeButNotAfterAJump)
{
    // The character is lifted and dropped onto a small platform high above the ground, so that
    // walking off its edge leaves plenty of time in the air.
    Character->SetActorLocation(FVector(0.0, 0.0, 2000.0));
    AddBox(FVector(0.0, 0.0, 1800.0), FVector(100.0, 100.0, 20.0));
    Frames(60);
    ASSERT_TRUE(Movement(Character)->IsMovingOnGround());
    // Walk off the +X edge, then press Jump at once.
    Device.PressKey(EKeys::W);
    // Stops in the first frame without ground, so the jump follows while the coyote time is still
    // running. The limit of 120 frames keeps the test from hanging if the edge is never reached.
    for (int32 Frame = 0; Frame < 120 && Movement(Character)->IsMovingOnGround(); ++Frame)
    {
        Frames();
    }
    ASSERT_TRUE(Movement(Character)->IsFalling());
    Device.PressKey(EKeys::SpaceBar);
    Frames(2);
    // Walking off the edge can only make the character fall, so an upward speed must come from the
    // jump.
    EXPECT_GT(Character->GetVelocity().Z, 0.0) << "a coyote jump";
    Device.ReleaseKey(EKeys::SpaceBar);
    Frames(20);
    // Taken while the character is still in the air after the coyote jump, as the state that a
    // second press must leave unchanged.
    const int32 Jumps = Character->JumpCurrentCount;
    const double Falling = Character->GetVelocity().Z;
    Device.PressKey(EKeys::SpaceBar);
    Frames(2);
    EXPECT_EQ(Character->JumpCurrentCount, Jumps) << "no second jump in the air";
    // Gravity keeps lowering the vertical speed, so it must not rise above the earlier value. A
    // jump would lift it far beyond the slack of 1.0.
    EXPECT_LT(Character->GetVelocity().Z, Falling + 1.0);
}
