// Native multicast events: order, object-bound listeners, removal, changes during a broadcast.
#include "Object/MulticastDelegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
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
    Gone->DestroyObject();
    Event.Broadcast(7);
    EXPECT_EQ(Order, (std::vector<std::string>{"first 7", "last 7"}));
    EXPECT_EQ(Kept->Heard, std::vector<int32>{7});
    Event.RemoveAll(Kept);
    Event.Broadcast(8);
    EXPECT_EQ(Kept->Heard, std::vector<int32>{7});
    Kept->DestroyObject();
}

TEST(MulticastDelegate, ChangesDuringABroadcastCountFromTheNextOne)
{
    TMulticastDelegate<> Event;
    int32 Calls = 0;
    FDelegateHandle Self;
    Self = Event.AddLambda([&] {
        ++Calls;
        Event.Remove(Self);
        Event.AddLambda([&] { Calls += 10; });
    });
    Event.Broadcast();
    EXPECT_EQ(Calls, 1);
    Event.Broadcast();
    EXPECT_EQ(Calls, 11);
    EXPECT_TRUE(Event.IsBound());
    Event.Clear();
    EXPECT_FALSE(Event.IsBound());
}
