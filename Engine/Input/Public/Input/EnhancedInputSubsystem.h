// UEnhancedInputLocalPlayerSubsystem: the mapping contexts a local player has
// added, and the per-frame step that turns the player's key state into action
// values and trigger events. Its player controller owns it; contexts and
// actions are held weakly, so a pawn that goes takes its mappings with it.
//
// Each frame every mapped action reads the value of its keys (the one with the
// highest absolute value wins; contexts of higher priority first, and a key a
// higher context maps is not seen by lower ones). The implicit trigger then
// gives Started on the first actuated frame, Triggered on every actuated
// frame and Completed on the first frame after, also when its mapping is gone.
#pragma once
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"

#include "Object/WeakObjectPtr.h"

#include <vector>

class FInputState;

struct FModifyContextOptions
{
    // Kept for the callers that pass it; no option changes anything yet.
    bool bIgnoreAllPressedKeysUntilRelease = false;
};

// One event of one action in a frame, with the value it read.
struct FTriggeredActionEvent
{
    const UInputAction* Action = nullptr;
    ETriggerEvent Event = ETriggerEvent::None;
    FInputActionValue Value;
};

class UEnhancedInputLocalPlayerSubsystem : public UObject
{
    VN_CLASS(UEnhancedInputLocalPlayerSubsystem, UObject)
public:
    void ClearAllMappings();
    void AddMappingContext(const UInputMappingContext* Context, int32 Priority,
                           const FModifyContextOptions& Options = FModifyContextOptions());
    void RemoveMappingContext(const UInputMappingContext* Context);
    bool HasMappingContext(const UInputMappingContext* Context) const;
    int32 GetMappingContextCount() const { return static_cast<int32>(Contexts.size()); }

    // The frame's events, actions in the order they were first mapped, Started before Triggered.
    void EvaluateFrame(const FInputState& Input, std::vector<FTriggeredActionEvent>& OutEvents);
    // The value an action read in the last evaluated frame (zero when it is not mapped).
    FInputActionValue GetActionValue(const UInputAction* Action) const;

private:
    struct FAppliedContext
    {
        TWeakObjectPtr<UInputMappingContext> Context;
        int32 Priority = 0;
    };
    struct FActionState
    {
        TWeakObjectPtr<UInputAction> Action;
        FInputActionValue Value;
        bool bActuated = false;
        bool bSeenThisFrame = false;
    };

    FActionState& StateOf(const UInputAction* Action);
    void ReadMappings(const FInputState& Input);
    void EmitEvents(std::vector<FTriggeredActionEvent>& OutEvents);

    std::vector<FAppliedContext> Contexts;
    std::vector<FActionState> States;
};
