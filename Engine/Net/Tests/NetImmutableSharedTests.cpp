// The pooled shared values the replicator's sent states live in: a block that
// goes back to the pool is reused, so what still names or holds a value must
// never see the next one made in its place.
#include "NetImmutableShared.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Holds a witness while it holds its value: the witness's count shows whether a let-go value
// really let go of what it held.
struct FHolding
{
    std::shared_ptr<int> Witness;
    std::vector<int> Values;
    void Recycle()
    {
        Witness.reset();
        Values.clear();
    }
};
using FHoldingRef = TImmutableShared<FHolding>;

FHoldingRef MakeHolding(const std::shared_ptr<int>& Witness, std::vector<int> Values)
{
    return FHoldingRef::MakeWith([&](FHolding& Room) {
        Room.Witness = Witness;
        Room.Values = std::move(Values);
    });
}
} // namespace

TEST(NetImmutableSharedTest, AValueLivesWhileAnyHolderKeepsItAndLetsGoOfWhatItHeldWithTheLast)
{
    const auto Witness = std::make_shared<int>(0);
    FHoldingRef First = MakeHolding(Witness, {1, 2, 3});
    FHoldingRef Second = First;
    First = FHoldingRef();
    ASSERT_TRUE(Second);
    EXPECT_EQ(Second->Values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Witness.use_count(), 2);

    Second = FHoldingRef();
    EXPECT_EQ(Witness.use_count(), 1);
}

TEST(NetImmutableSharedTest, AStampNamesOnlyTheValueItWasTakenOfEvenWhenItsBlockIsReused)
{
    const auto Witness = std::make_shared<int>(0);
    FHoldingRef Old = MakeHolding(Witness, {7});
    const FHoldingRef::TStamp OldStamp = Old.Stamp();
    const FHolding* OldRoom = &*Old;
    EXPECT_TRUE(OldStamp.Names(Old));
    EXPECT_FALSE(FHoldingRef::TStamp().Names(Old));
    EXPECT_FALSE(OldStamp.Names(FHoldingRef()));

    Old = FHoldingRef();
    const FHoldingRef Next = MakeHolding(Witness, {8});
    // The pool hands the room just let go of to the next value, which the stamp must not name.
    EXPECT_EQ(&*Next, OldRoom);
    EXPECT_FALSE(OldStamp.Names(Next));
    EXPECT_TRUE(Next.Stamp().Names(Next));
}

TEST(NetImmutableSharedTest, AValueMadeInAReusedRoomStartsEmptyWhateverTheOneBeforeHeld)
{
    const auto Witness = std::make_shared<int>(0);
    MakeHolding(Witness, {1, 2, 3, 4, 5, 6, 7, 8});
    const FHoldingRef Next = FHoldingRef::MakeWith([](FHolding& Room) {
        EXPECT_FALSE(Room.Witness);
        EXPECT_TRUE(Room.Values.empty());
        Room.Values.push_back(9);
    });
    EXPECT_EQ(Next->Values, (std::vector<int>{9}));
    EXPECT_EQ(Witness.use_count(), 1);

    // A type with no way to recycle starts from its default.
    using FPair = std::pair<int, std::string>;
    TImmutableShared<FPair>::Make(FPair(3, "a long text that does not fit in the string itself"));
    const auto Pair = TImmutableShared<FPair>::MakeWith([](FPair& Room) {
        EXPECT_EQ(Room, FPair());
        Room.first = 4;
    });
    EXPECT_EQ(Pair->first, 4);
}
