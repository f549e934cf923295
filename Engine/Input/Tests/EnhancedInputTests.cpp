// Action values and the implicit trigger: what a frame of keys gives each action.
#include "Input/EnhancedInputSubsystem.h"
#include "Input/InputState.h"
#include "Input/VirtualInputDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Runs real key events through a device, a key state and the subsystem, and compares the resulting
// action events as text. Context maps the keys at priority 0: Jump to a boolean, Forward to one
// axis fed by W, negated S and the negated wheel, and Look to the two mouse axes. The tests queue
// input on Device and call Frame; nothing reaches the actions before that call.
class FEnhancedInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Subsystem = NewObject<UEnhancedInputLocalPlayerSubsystem>();
        Context = NewObject<UInputMappingContext>(nullptr, nullptr, "Controls");
        Jump = MakeAction("Jump", EInputActionValueType::Boolean);
        Forward = MakeAction("Forward", EInputActionValueType::Axis1D);
        Look = MakeAction("Look", EInputActionValueType::Axis2D);
        Context->MapKey(Jump, EKeys::SpaceBar);
        Context->MapKey(Forward, EKeys::W);
        // Negated mappings turn a positive key value into a negative action value: S held gives
        // -1, and a wheel turn of 3 gives -3.
        Context->MapKeyNegated(Forward, EKeys::S);
        Context->MapKeyNegated(Forward, EKeys::MouseWheelAxis);
        Context->MapKey(Look, EKeys::Mouse2D);
        Subsystem->AddMappingContext(Context, 0);
    }
    // The objects are destroyed by hand, the subsystem first, so that it is gone before the
    // context and actions it was given. A test that makes more objects must destroy them itself.
    void TearDown() override
    {
        for (UObject* Made : std::initializer_list<UObject*>{Subsystem, Context, Jump, Forward, Look})
        {
            Made->DestroyObject();
        }
    }

    UInputAction* MakeAction(const char* Name, EInputActionValueType Type)
    {
        UInputAction* Action = NewObject<UInputAction>(nullptr, nullptr, Name);
        Action->ValueType = Type;
        return Action;
    }

    // One frame: the device's events reach the state, then the actions are evaluated.
    // The events as "Jump:Started Jump:Triggered".
    std::string Frame()
    {
        std::vector<FInputEvent> Collected;
        Device.CollectEvents(Collected);
        // BeginFrame has to come before the events are applied: it clears the presses and axis
        // values of the last frame, and would otherwise wipe the new ones.
        State.BeginFrame();
        for (const FInputEvent& Event : Collected)
        {
            State.Apply(Event);
        }
        std::vector<FTriggeredActionEvent> Events;
        Subsystem->EvaluateFrame(State, Events);
        std::string Text;
        for (const FTriggeredActionEvent& Event : Events)
        {
            // Events are joined by single spaces in the order the subsystem gives them, so the
            // expected texts check the order too. A frame without events gives an empty string.
            Text += (Text.empty() ? "" : " ") + Event.Action->GetName() + ":" + LexToString(Event.Event);
        }
        return Text;
    }

    FVirtualInputDevice Device;
    FInputState State;
    UEnhancedInputLocalPlayerSubsystem* Subsystem = nullptr;
    UInputMappingContext* Context = nullptr;
    UInputAction* Jump = nullptr;
    UInputAction* Forward = nullptr;
    UInputAction* Look = nullptr;
};
} // namespace

TEST_F(FEnhancedInputTest, APressStartsAndTriggersEveryFrameAndTheReleaseCompletesOnce)
{
    Device.PressKey(EKeys::SpaceBar);
    EXPECT_EQ(Frame(), "Jump:Started Jump:Triggered");
    // No new event arrives in this frame; the key still held in State is enough to trigger again.
    EXPECT_EQ(Frame(), "Jump:Triggered");
    EXPECT_TRUE(Subsystem->GetActionValue(Jump).GetBool());
    Device.ReleaseKey(EKeys::SpaceBar);
    EXPECT_EQ(Frame(), "Jump:Completed");
    EXPECT_EQ(Frame(), "");
    EXPECT_FALSE(Subsystem->GetActionValue(Jump).GetBool());
}

TEST_F(FEnhancedInputTest, ATapInsideOneFrameStillStartsAndCompletesOnTheNext)
{
    // Press and release are applied in the same frame, so the key is already up when the actions
    // are evaluated. The start must come from the recorded press, and the completion waits for the
    // next frame.
    Device.TapKey(EKeys::SpaceBar);
    EXPECT_EQ(Frame(), "Jump:Started Jump:Triggered");
    EXPECT_EQ(Frame(), "Jump:Completed");
}

TEST_F(FEnhancedInputTest, TheKeyWithTheHighestAbsoluteValueWinsAndOneKeyStillHeldKeepsTheActionGoing)
{
    struct FCase
    {
        const char* Name;
        bool bW;
        bool bS;
        float Wheel;
        float Expected;
    };
    // S gives -1 and the negated wheel gives -0.5 or -3, so S wins against the small turn and
    // loses to the large one. W and S tie at an absolute value of 1; the result is W's +1, not
    // their sum of 0.
    const FCase Cases[] = {
        {"W alone", true, false, 0.0f, 1.0f},
        {"S alone is negated", false, true, 0.0f, -1.0f},
        {"a small wheel turn loses to S", false, true, 0.5f, -1.0f},
        {"a large wheel turn beats S", false, true, 3.0f, -3.0f},
        {"W and S do not cancel", true, true, 0.0f, 1.0f},
    };
    for (const FCase& Case : Cases)
    {
        // Empties the state between cases, so that neither held keys nor the last wheel turn count
        // in the next one.
        State.ReleaseAllKeys();
        Frame();
        Frame();
        if (Case.bW)
        {
            Device.PressKey(EKeys::W);
        }
        if (Case.bS)
        {
            Device.PressKey(EKeys::S);
        }
        if (Case.Wheel != 0.0f)
        {
            Device.ScrollWheel(Case.Wheel);
        }
        Frame();
        EXPECT_FLOAT_EQ(Subsystem->GetActionValue(Forward).GetAxis1D(), Case.Expected) << Case.Name;
    }
    State.ReleaseAllKeys();
    Frame();
    Device.PressKey(EKeys::W);
    Device.PressKey(EKeys::S);
    Frame();
    Device.ReleaseKey(EKeys::W);
    // With W gone, S still gives -1. The action never reads zero, so it neither completes nor
    // starts again.
    EXPECT_EQ(Frame(), "Forward:Triggered") << "S still holds the action";
}

TEST_F(FEnhancedInputTest, Mouse2DReadsBothMouseAxesInCounts)
{
    Device.MoveMouse(12.0f, -3.0f);
    EXPECT_EQ(Frame(), "Look:Started Look:Triggered");
    EXPECT_DOUBLE_EQ(Subsystem->GetActionValue(Look).GetAxis2D().X, 12.0);
    EXPECT_DOUBLE_EQ(Subsystem->GetActionValue(Look).GetAxis2D().Y, -3.0);
    EXPECT_EQ(Frame(), "Look:Completed") << "a still mouse reads zero";
}

TEST_F(FEnhancedInputTest, ClearingTheMappingsCompletesWhatWasHeldAndHidesTheKeys)
{
    Device.PressKey(EKeys::SpaceBar);
    Frame();
    // Only the mappings go; State still holds the space bar, which matters for the rest of the
    // test.
    Subsystem->ClearAllMappings();
    EXPECT_EQ(Frame(), "Jump:Completed");
    EXPECT_EQ(Frame(), "") << "the key is still down but no longer mapped";
    Subsystem->AddMappingContext(Context, 0);
    // No new press is needed: a key held while its context comes back starts the action afresh.
    EXPECT_EQ(Frame(), "Jump:Started Jump:Triggered");
}

TEST_F(FEnhancedInputTest, AKeyOfAHigherContextIsNotSeenByALowerOne)
{
    UInputMappingContext* Over = NewObject<UInputMappingContext>(nullptr, nullptr, "Over");
    UInputAction* Menu = MakeAction("Menu", EInputActionValueType::Boolean);
    Over->MapKey(Menu, EKeys::SpaceBar);
    // Priority 5 lies above the 0 of Context, so Menu takes the space bar and Jump sees nothing of
    // it.
    Subsystem->AddMappingContext(Over, 5);
    Device.PressKey(EKeys::SpaceBar);
    EXPECT_EQ(Frame(), "Menu:Started Menu:Triggered");
    Subsystem->RemoveMappingContext(Over);
    // The key was never let go. Removing the upper context completes its action and uncovers the
    // lower mapping within one frame, the completion first.
    EXPECT_EQ(Frame(), "Menu:Completed Jump:Started Jump:Triggered");
    Over->DestroyObject();
    Menu->DestroyObject();
}
