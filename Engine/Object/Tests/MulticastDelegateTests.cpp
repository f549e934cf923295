// Native multicast events: order, object-bound listeners, removal, changes during a broadcast.
#include "Object/MulticastDelegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Keeps each value it hears, so a test can tell how often it was called as well as with what.
class UListener : public UObject
{
    VN_CLASS(UListener, UObject)
public:
    void Hear(int32 Value) { Heard.push_back(Value); }
    std::vector<int32> Heard;
};
} // namespace

#include "Object/Reflection.h"
VN_IMPLEMENT_CLASS(UListener)

TEST(MulticastDelegate, CallsListenersInOrderAndSkipsObjectsThatAreGone)
{
    TMulticastDelegate<int32> Event;
    std::vector<std::string> Order;
    Event.AddLambda([&](int32 V) { Order.push_back("first " + std::to_string(V)); });
    UListener* Kept = NewObject<UListener>();
    UListener* Gone = NewObject<UListener>();
    Event.AddUObject(Kept, &UListener::Hear);
    Event.AddUObject(Gone, &UListener::Hear);
    Event.AddLambda([&](int32 V) { Order.push_back("last " + std::to_string(V)); });
    // Gone is destroyed while still bound. The broadcast has to skip it by itself, without a
    // Remove and without calling into the destroyed object.
    Gone->DestroyObject();
    Event.Broadcast(7);
    EXPECT_EQ(Order, (std::vector<std::string>{"first 7", "last 7"}));
    EXPECT_EQ(Kept->Heard, std::vector<int32>{7});
    // The binding is dropped by object, with no handle kept. The broadcast of 8 then leaves Heard
    // at {7}.
    Event.RemoveAll(Kept);
    Event.Broadcast(8);
    EXPECT_EQ(Kept->Heard, std::vector<int32>{7});
    Kept->DestroyObject();
}

TEST(MulticastDelegate, ChangesDuringABroadcastCountFromTheNextOne)
{
    TMulticastDelegate<> Event;
    int32 Calls = 0;
    // Declared before the lambda that captures it by reference. AddLambda fills it on return,
    // before the first broadcast reads it.
    FDelegateHandle Self;
    Self = Event.AddLambda([&] {
        ++Calls;
        // The lambda goes on using its captures after removing itself, so the event must keep a
        // running listener alive until it returns.
        Event.Remove(Self);
        Event.AddLambda([&] { Calls += 10; });
    });
    Event.Broadcast();
    EXPECT_EQ(Calls, 1);
    Event.Broadcast();
    // The first broadcast adds 1 and leaves the new listener waiting. The second runs only that
    // one, so 1 + 10 = 11.
    EXPECT_EQ(Calls, 11);
    EXPECT_TRUE(Event.IsBound());
    Event.Clear();
    EXPECT_FALSE(Event.IsBound());
}

// A listener that unbinds another (say, because that one's owner is about to go) must not
// have it called later in the same broadcast.
TEST(MulticastDelegate, AListenerRemovedDuringABroadcastIsNotCalledByIt)
{
    using FEvent = TMulticastDelegate<int32>;
    struct FCase
    {
        const char* Name;
        std::function<void(FEvent&, FDelegateHandle Victim, UListener* VictimOwner)> Unbind;
    };
    const FCase Cases[] = {
        {"by handle", [](FEvent& Event, FDelegateHandle Victim, UListener*) { EXPECT_TRUE(Event.Remove(Victim)); }},
        {"by object", [](FEvent& Event, FDelegateHandle, UListener* Owner) { Event.RemoveAll(Owner); }},
        {"all at once", [](FEvent& Event, FDelegateHandle, UListener*) { Event.Clear(); }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FEvent Event;
        UListener* VictimOwner = NewObject<UListener>();
        FDelegateHandle Victim;
        int32 FirstCalls = 0;
        // Bound before the victim so that it runs first. Victim is captured by reference because
        // its handle is only assigned below.
        Event.AddLambda([&](int32) {
            ++FirstCalls;
            Case.Unbind(Event, Victim, VictimOwner);
        });
        Victim = Event.AddUObject(VictimOwner, &UListener::Hear);
        Event.Broadcast(7);
        EXPECT_EQ(FirstCalls, 1);
        EXPECT_TRUE(VictimOwner->Heard.empty());
        // Whichever way the victim was unbound, its handle no longer matches anything.
        EXPECT_FALSE(Event.Remove(Victim));
        VictimOwner->DestroyObject();
    }
}

TEST(MulticastDelegate, CountsItsListenersAndHandlesStayUnique)
{
    TMulticastDelegate<> Event;
    EXPECT_EQ(Event.Num(), 0);
    const FDelegateHandle First = Event.AddLambda([] {});
    const FDelegateHandle Second = Event.AddLambda([] {});
    EXPECT_TRUE(First.IsValid());
    EXPECT_FALSE(First == Second);
    EXPECT_EQ(Event.Num(), 2);
    EXPECT_TRUE(Event.Remove(First));
    EXPECT_FALSE(Event.Remove(First));
    // A handle that was never given out matches no listener, so the count stays at 1.
    EXPECT_FALSE(Event.Remove(FDelegateHandle{}));
    EXPECT_EQ(Event.Num(), 1);
}
