// UVNCharacterControls: the player's controls of one character, as a component
// the character owns ("Controls"). It builds the input actions and their
// default keys in code, once (there are no input assets), owns them and their
// mapping context, binds each action to its handler, and lets go of every hold
// at once. At a smithy station the move, look and turn inputs and the fire
// buttons go to the smith component instead of the body. It also runs the
// scripted actions (a verb and up to two numbers, as VornaDo and autoplay send
// them), which press the same keys, and the scripted push.
//
// Handlers run on the machine that controls the character; what must reach
// the server goes through the character's, the launcher's and the smith
// component's calls. Actions: VNCharacterControls.cpp; handlers:
// VNCharacterControlsHandlers.cpp; scripted actions: VNCharacterScripted.cpp.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector.h"
#include "World/ActorComponent.h"

#include <array>
#include <string>

class AVNCharacter;
class FInputActionValue;
class UEnhancedInputComponent;
class UInputAction;
class UInputMappingContext;
class UVNSmithComponent;

// The character's input actions, in the order their keys are mapped.
enum class EVNControl : uint8
{
    MoveForward,
    MoveRight,
    Look,
    Jump,
    Sprint,
    Roll,
    Crouch,
    Fire,
    AltFire,
    Turn,
    Edge,
    Hammer,
    Cutter,
    SlotThree,
    Inspect,
    Interact,
    Abort,
    Menu,
    Admin,
    Count
};

class UVNCharacterControls : public UActorComponent
{
    VN_CLASS(UVNCharacterControls, UActorComponent)
public:
    // The actions, their context "PlayerControls" and the default keys; once (later calls do nothing).
    void BuildInputActions();
    // Null until built.
    UInputMappingContext* GetInputContext() const { return InputContext; }
    UInputAction* GetAction(EVNControl Control) const { return Actions[static_cast<size_t>(Control)]; }
    // The local player's mappings become this context alone (the pawn restarted on its machine).
    void MapForLocalPlayer();
    // Every action and event to its handler; the input component must be an enhanced one.
    void BindHandlers(UEnhancedInputComponent& Input);

    // Lets go of every held input at once (a menu opened).
    void ReleaseHeldInputs();
    void SetSprintHeld(bool bHeld);
    // Not held by a creature, not downed and at no smithy station.
    bool IsAbleToAct() const;

    // A verb of a key press (letter case aside) and up to two numbers; an unknown verb does nothing.
    void DoAction(const std::string& Verb, float A, float B);
    // The scripted push's frame on the controlling machine: along its direction until its end.
    void TickScriptedPush();

private:
    friend struct FVNControlBindings;

    AVNCharacter& Character() const;
    UVNSmithComponent& Smith() const;
    bool IsAtStation() const;

    void HandleMoveForward(const FInputActionValue& Value);
    void HandleMoveRight(const FInputActionValue& Value);
    void HandleLook(const FInputActionValue& Value);
    void HandleJumpStarted(const FInputActionValue& Value);
    void HandleJumpCompleted(const FInputActionValue& Value);
    void HandleSprint(const FInputActionValue& Value);
    void HandleRollStarted(const FInputActionValue& Value);
    void HandleCrouchStarted(const FInputActionValue& Value);
    void HandleCrouchCompleted(const FInputActionValue& Value);
    void HandleFire(const FInputActionValue& Value);
    void HandleAltFire(const FInputActionValue& Value);
    void HandleTurn(const FInputActionValue& Value);
    void HandleEdge(const FInputActionValue& Value);
    void HandleHammer(const FInputActionValue& Value);
    void HandleCutter(const FInputActionValue& Value);
    void HandleSlotThree(const FInputActionValue& Value);
    void HandleInspect(const FInputActionValue& Value);
    void HandleInteractStarted(const FInputActionValue& Value);
    void HandleInteractCompleted(const FInputActionValue& Value);
    void HandleAbort(const FInputActionValue& Value);
    void HandleMenu(const FInputActionValue& Value);
    void HandleAdmin(const FInputActionValue& Value);

    // Scripted actions (VNCharacterScripted.cpp).
    bool DoBodyAction(const std::string& Word, float A, float B);
    bool DoSmithAction(const std::string& Word, float A, float B);
    void PressJump();
    void ReleaseJump();
    // A one-shot timer that runs Then unless this component is gone by then.
    void AfterSeconds(float Seconds, void (UVNCharacterControls::*Then)());
    void StopScriptedGrinding();

    UInputMappingContext* InputContext = nullptr;
    std::array<UInputAction*, static_cast<size_t>(EVNControl::Count)> Actions{};
    // The scripted push: along PushDirection until PushUntil (world seconds).
    FVector PushDirection = FVector(0.0, 0.0, 0.0);
    double PushUntil = 0.0;
};
