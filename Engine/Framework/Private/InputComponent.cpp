/*
 * Keeps a list of handlers, each bound to an action and a trigger event, and runs the matching
 * ones when triggered events come in. Events are handled in the order given, and the handlers of
 * one event in the order they were bound.
 */
#include "Framework/InputComponent.h"

#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(UInputComponent)
VN_IMPLEMENT_CLASS(UEnhancedInputComponent)

void UEnhancedInputComponent::BindHandler(const UInputAction* Action, ETriggerEvent Event, FHandler Handler)
{
    // A null action or an empty handler is dropped silently. Binding the same pair twice keeps
    // both, and both run.
    if (Action && Handler)
    {
        Bindings.push_back(FBinding{Action, Event, std::move(Handler)});
    }
}

bool UEnhancedInputComponent::HasBinding(const UInputAction* Action, ETriggerEvent Event) const
{
    return std::any_of(Bindings.begin(), Bindings.end(),
                       [&](const FBinding& Each) { return Each.Action == Action && Each.Event == Event; });
}

void UEnhancedInputComponent::ProcessActionEvents(const std::vector<FTriggeredActionEvent>& Events)
{
    for (const FTriggeredActionEvent& Event : Events)
    {
        // A handler may bind or clear; walk a copy of the matching handlers.
        std::vector<FHandler> Matching;
        // Matched afresh for each event, so a handler bound during one event is already seen by
        // the next.
        for (const FBinding& Binding : Bindings)
        {
            if (Binding.Event == Event.Event && Binding.Action == Event.Action)
            {
                Matching.push_back(Binding.Handler);
            }
        }
        for (const FHandler& Handler : Matching)
        {
            Handler(Event.Value);
        }
    }
}
