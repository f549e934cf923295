/*
 * Turns the keys of one frame into action events. Mapping contexts are kept sorted by falling
 * priority; each EvaluateFrame call resets the per-action states, lets ReadMappings fill them from
 * the contexts, and has EmitEvents compare them with the frame before. The states outlive a frame,
 * which is how a press, a hold and a release are told apart. GetActionValue reads the same states
 * between frames.
 */
#include "Input/EnhancedInputSubsystem.h"

#include "Input/InputState.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <unordered_set>

VN_IMPLEMENT_CLASS(UEnhancedInputLocalPlayerSubsystem)

namespace
{
// The raw value of one key this frame: a tap inside one frame still counts as pressed.
FInputActionValue RawKeyValue(const FInputState& Input, const FKey& Key, EInputActionValueType Type)
{
    if (Key == EKeys::Mouse2D)
    {
        return FInputActionValue(Type, Input.GetAxisValue(EKeys::MouseX), Input.GetAxisValue(EKeys::MouseY));
    }
    if (Key.IsAxis())
    {
        return FInputActionValue(Type, Input.GetAxisValue(Key));
    }
    const bool bDown = Input.IsKeyDown(Key) || Input.WasKeyPressed(Key);
    return FInputActionValue(Type, bDown ? 1.0f : 0.0f);
}

// Applies the modifiers in list order, each working on the previous result, so their order
// matters. Mapping.Action must be valid; ReadMappings checks it first.
FInputActionValue MappedValue(const FInputState& Input, const FEnhancedActionKeyMapping& Mapping)
{
    FInputActionValue Value = RawKeyValue(Input, Mapping.Key, Mapping.Action->ValueType);
    for (const UInputModifier* Modifier : Mapping.Modifiers)
    {
        Value = Modifier->ModifyRaw(Value);
    }
    return Value;
}
} // namespace

void UEnhancedInputLocalPlayerSubsystem::ClearAllMappings()
{
    // The action states stay, so an action still held gets its Completed event in the next
    // EvaluateFrame.
    Contexts.clear();
}

void UEnhancedInputLocalPlayerSubsystem::AddMappingContext(const UInputMappingContext* Context, int32 Priority,
                                                           const FModifyContextOptions&)
{
    // Adding a context again changes nothing, not even its priority; remove it first to move it.
    if (!Context || HasMappingContext(Context))
    {
        return;
    }
    // Stable: of equal priorities the one added first stays first.
    auto Place = std::find_if(Contexts.begin(), Contexts.end(), [&](const FAppliedContext& Each) { return Each.Priority < Priority; });
    // Goes before the first lower priority: with 5, 3, 3 in place, a 4 lands after the 5 and
    // another 3 goes to the end.
    Contexts.insert(Place, FAppliedContext{Context, Priority});
}

void UEnhancedInputLocalPlayerSubsystem::RemoveMappingContext(const UInputMappingContext* Context)
{
    std::erase_if(Contexts, [&](const FAppliedContext& Each) { return Each.Context == Context; });
}

bool UEnhancedInputLocalPlayerSubsystem::HasMappingContext(const UInputMappingContext* Context) const
{
    return std::any_of(Contexts.begin(), Contexts.end(), [&](const FAppliedContext& Each) { return Each.Context == Context; });
}

// Finds or creates the state of an action, which must not be null. The reference holds only until
// the next call, since adding a state can move the others.
UEnhancedInputLocalPlayerSubsystem::FActionState& UEnhancedInputLocalPlayerSubsystem::StateOf(const UInputAction* Action)
{
    auto Found = std::find_if(States.begin(), States.end(), [&](const FActionState& Each) { return Each.Action == Action; });
    if (Found != States.end())
    {
        return *Found;
    }
    // Starts as not actuated, so the first actuated reading counts as a start.
    States.push_back(FActionState{Action, FInputActionValue(Action->ValueType, 0.0f), false, false});
    return States.back();
}

void UEnhancedInputLocalPlayerSubsystem::ReadMappings(const FInputState& Input)
{
    // Keys used by contexts already read; lower ones no longer see them, even when the key isn't
    // pressed.
    std::unordered_set<FKey> TakenByHigher;
    for (const FAppliedContext& Applied : Contexts)
    {
        const UInputMappingContext* Context = Applied.Context.Get();
        if (!Context)
        {
            continue;
        }
        // Gathered apart and merged after the loop, so one key can drive several actions within
        // the same context.
        std::vector<FKey> MappedHere;
        for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
        {
            // A mapping skipped here doesn't claim its key, which leaves it free for lower
            // contexts.
            if (!Mapping.Action || !IsValid(Mapping.Action) || TakenByHigher.count(Mapping.Key))
            {
                continue;
            }
            MappedHere.push_back(Mapping.Key);
            FActionState& State = StateOf(Mapping.Action);
            const FInputActionValue Value = MappedValue(Input, Mapping);
            // The first reading of a frame replaces last frame's value; after that the strongest
            // wins. Readings of 0.4 and 1.0 compare as 0.16 and 1.0, so 1.0 stays; on a tie the
            // earlier one does.
            if (!State.bSeenThisFrame || Value.GetMagnitudeSq() > State.Value.GetMagnitudeSq())
            {
                State.Value = Value;
            }
            State.bSeenThisFrame = true;
        }
        TakenByHigher.insert(MappedHere.begin(), MappedHere.end());
    }
}

void UEnhancedInputLocalPlayerSubsystem::EvaluateFrame(const FInputState& Input, std::vector<FTriggeredActionEvent>& OutEvents)
{
    // Has to come first: EmitEvents uses each state's action without a null check.
    std::erase_if(States, [](const FActionState& Each) { return !Each.Action.IsValid(); });
    for (FActionState& State : States)
    {
        State.bSeenThisFrame = false;
    }
    ReadMappings(Input);
    // Events are appended to OutEvents; what the caller already has in it is kept.
    EmitEvents(OutEvents);
}

void UEnhancedInputLocalPlayerSubsystem::EmitEvents(std::vector<FTriggeredActionEvent>& OutEvents)
{
    for (FActionState& State : States)
    {
        const UInputAction* Action = State.Action.Get();
        if (!State.bSeenThisFrame)
        {
            // An action whose mapping has gone reads as zero, so one that was held is completed
            // and doesn't stay stuck.
            State.Value = FInputActionValue(Action->ValueType, 0.0f);
        }
        const bool bActuated = State.Value.IsActuated();
        // For readings of 0, 1, 1, 0 the frames give nothing, Started and Triggered, Triggered,
        // then Completed.
        if (bActuated && !State.bActuated)
        {
            OutEvents.push_back({Action, ETriggerEvent::Started, State.Value});
        }
        if (bActuated)
        {
            OutEvents.push_back({Action, ETriggerEvent::Triggered, State.Value});
        }
        else if (State.bActuated)
        {
            OutEvents.push_back({Action, ETriggerEvent::Completed, State.Value});
        }
        // Stored only after the comparisons above, which need last frame's answer.
        State.bActuated = bActuated;
    }
    // Actions that are neither mapped nor held any more are forgotten.
    std::erase_if(States, [](const FActionState& Each) { return !Each.bSeenThisFrame && !Each.bActuated; });
}

FInputActionValue UEnhancedInputLocalPlayerSubsystem::GetActionValue(const UInputAction* Action) const
{
    auto Found = std::find_if(States.begin(), States.end(), [&](const FActionState& Each) { return Each.Action == Action; });
    // An action without a state, or a null one, gives a default value, which doesn't carry the
    // action's own value type.
    return Found == States.end() || !Action ? FInputActionValue() : Found->Value;
}
