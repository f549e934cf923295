// UInputComponent: the handlers a pawn gives its local player's input. The
// pawn makes it on its first restart on the player's machine and owns it; the
// player controller hands it each frame's action events. UEnhancedInputComponent
// binds (action, trigger event) to a method of an object, held weakly.
#pragma once
#include "Input/EnhancedInputSubsystem.h"

#include "World/ActorComponent.h"

#include "Object/WeakObjectPtr.h"

#include <functional>
#include <vector>

class UInputComponent : public UActorComponent
{
    VN_CLASS(UInputComponent, UActorComponent)
public:
    // Runs the handlers bound to these events, in event order.
    virtual void ProcessActionEvents(const std::vector<FTriggeredActionEvent>&) {}
};

class UEnhancedInputComponent : public UInputComponent
{
    VN_CLASS(UEnhancedInputComponent, UInputComponent)
public:
    using FHandler = std::function<void(const FInputActionValue&)>;

    template <class T>
    void BindAction(const UInputAction* Action, ETriggerEvent Event, T* Object, void (T::*Method)(const FInputActionValue&))
    {
        TWeakObjectPtr<T> Weak(Object);
        BindHandler(Action, Event, [Weak, Method](const FInputActionValue& Value) {
            if (T* Alive = Weak.Get())
            {
                (Alive->*Method)(Value);
            }
        });
    }
    void BindHandler(const UInputAction* Action, ETriggerEvent Event, FHandler Handler);
    void ClearActionBindings() { Bindings.clear(); }
    int32 GetNumActionBindings() const { return static_cast<int32>(Bindings.size()); }
    bool HasBinding(const UInputAction* Action, ETriggerEvent Event) const;

    void ProcessActionEvents(const std::vector<FTriggeredActionEvent>& Events) override;

private:
    struct FBinding
    {
        TWeakObjectPtr<UInputAction> Action;
        ETriggerEvent Event = ETriggerEvent::None;
        FHandler Handler;
    };
    std::vector<FBinding> Bindings;
};
