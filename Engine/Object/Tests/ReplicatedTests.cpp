/*
 * Checks which change bits a UTestMarked reports after its replicated fields are written. The
 * first test runs a table of small edits, each on fresh objects whose three fields have been tied
 * to separate bits, and compares the exact mask afterwards. The second covers fields with no tie
 * and copying between fields. The last writes through reflected properties, where the value is
 * reached by address and the whole mask is expected.
 */
#include "TestTypes.h"

#include "Object/Reflection.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// One separate bit for each field, so a mask shows exactly which fields were marked: Count and
// Target together would read 1 + 4 = 5.
constexpr uint64 CountBit = 1;
constexpr uint64 KindBit = 2;
constexpr uint64 TargetBit = 4;

struct FMarkCase
{
    // Printed when a check fails, since all cases share the same two EXPECT lines in the loop.
    const char* Name;
    // Other is a live object the weak field may name; the field starts on another one.
    std::function<void(UTestMarked&, UTestThing& Other)> Change;
    // The whole mask, compared for equality, so a mark on the wrong field fails as surely as a
    // missing one; 0 means the edit must leave no mark.
    uint64 Expected;
};
} // namespace

// The server reads again only what its marks name, so every way a value can change must mark it,
// and a value set again unchanged must not.
TEST(ReplicatedFields, EveryWayToChangeAValueMarksItsBitAndOnlyThat)
{
    // The cases lean on the defaults in TestTypes.h: Count starts at 0, so assigning 0 is the
    // unchanged case, and Health starts at 10, so the reading case sums 0 + 10.
    const FMarkCase Cases[] = {
        {"assigning a new value", [](UTestMarked& M, UTestThing&) { M.Count = 5; }, CountBit},
        {"assigning the value it has", [](UTestMarked& M, UTestThing&) { M.Count = 0; }, 0},
        {"adding", [](UTestMarked& M, UTestThing&) { M.Count += 2; }, CountBit},
        {"subtracting", [](UTestMarked& M, UTestThing&) { M.Count -= 2; }, CountBit},
        {"incrementing", [](UTestMarked& M, UTestThing&) { ++M.Count; }, CountBit},
        {"copying another field's different value", [](UTestMarked& M, UTestThing&) { M.Count = TReplicated<int32>(7); },
         CountBit},
        {"changing a struct's member in place", [](UTestMarked& M, UTestThing&) { M.Kind.Edit().Health = 3; }, KindBit},
        {"assigning a struct that cannot be compared", [](UTestMarked& M, UTestThing&) { M.Kind = FTestKind(); }, KindBit},
        {"only reading", [](UTestMarked& M, UTestThing&) { EXPECT_EQ(M.Count + M.Kind->Health, 10); }, 0},
        {"pointing a weak field at another object", [](UTestMarked& M, UTestThing& Other) { M.Target = &Other; }, TargetBit},
        {"pointing it at the object it names", [](UTestMarked& M, UTestThing&) { M.Target = M.Target.Get(); }, 0},
        {"clearing it", [](UTestMarked& M, UTestThing&) { M.Target = nullptr; }, TargetBit},
        {"reading through it",
         [](UTestMarked& M, UTestThing&) {
             // A failed ASSERT returns from this lambda only; the loop still goes on to check the
             // marks and run the later cases.
             ASSERT_TRUE(M.Target);
             // Reads through the arrow, the star and Get(), each giving the 11 stored in First, so
             // 33 in all.
             EXPECT_EQ(M.Target->Value + (*M.Target).Value + M.Target.Get()->Value, 3 * 11);
         },
         0},
    };
    for (const FMarkCase& Case : Cases)
    {
        // New objects for every case, so no value or mark carries over from the one before.
        UTestThing* First = NewObject<UTestThing>();
        UTestThing* Other = NewObject<UTestThing>();
        First->Value = 11;
        UTestMarked* Marked = NewObject<UTestMarked>();
        // Assigned before the ties are made, so this write is not among the marks; after them it
        // would set TargetBit in cases that expect 0.
        Marked->Target = First;
        Marked->Count.BindChanges(*Marked, CountBit);
        Marked->Kind.BindChanges(*Marked, KindBit);
        Marked->Target.BindChanges(*Marked, TargetBit);
        Case.Change(*Marked, *Other);
        // Taking returns the mask and empties it, which the peek after it confirms without
        // changing anything itself.
        EXPECT_EQ(Marked->TakeReplicatedChanges(), Case.Expected) << Case.Name;
        EXPECT_EQ(Marked->PeekReplicatedChanges(), 0u) << Case.Name << ": taking clears the marks";
        Marked->DestroyObject();
        First->DestroyObject();
        Other->DestroyObject();
    }
}

TEST(ReplicatedFields, FieldsMarkNothingUntilTiedAndACopyStaysTiedToItsOwnObject)
{
    UTestMarked* Loose = NewObject<UTestMarked>();
    Loose->Count = 3;
    EXPECT_EQ(Loose->PeekReplicatedChanges(), 0u) << "a client's copy is never tied";

    UTestMarked* Tied = NewObject<UTestMarked>();
    Tied->Count.BindChanges(*Tied, CountBit);
    // The value really changes, from 3 to 0, so a mark would appear on Tied if the copy had
    // brought the source's tie along.
    Loose->Count = Tied->Count;
    EXPECT_EQ(Loose->Count, 0);
    EXPECT_EQ(Tied->PeekReplicatedChanges(), 0u) << "the copy's change is not the source's";
    EXPECT_EQ(Loose->PeekReplicatedChanges(), 0u);
    Loose->DestroyObject();
    Tied->DestroyObject();
}

// Ini loading, the console and the client's own reading write through the field tables, past
// the fields' assignments: such a write counts as a change of every field.
TEST(ReplicatedFields, AWriteThroughTheFieldTableMarksEveryFieldAndReachesTheValue)
{
    UTestMarked* Marked = NewObject<UTestMarked>();
    Marked->Count.BindChanges(*Marked, CountBit);
    const FProperty* Count = UTestMarked::StaticClass()->FindProperty("Count");
    ASSERT_NE(Count, nullptr);
    EXPECT_EQ(Count->GetKind(), EPropertyKind::Int32);
    *static_cast<int32*>(Count->ContainerPtrToValuePtr(static_cast<UObject*>(Marked))) = 9;
    EXPECT_EQ(Marked->Count, 9);
    // All 64 bits, though only CountBit was tied: a write by address gives the field nothing to
    // compare or to name.
    EXPECT_EQ(Marked->TakeReplicatedChanges(), ~uint64(0));

    const FProperty* Kind = UTestMarked::StaticClass()->FindProperty("Kind");
    ASSERT_NE(Kind, nullptr);
    EXPECT_EQ(Kind->GetKind(), EPropertyKind::Struct);
    const FProperty* Health = Kind->GetStruct()->FindProperty("Health");
    // The struct's address inside the object becomes the container for the next step, as Health's
    // own property is relative to FTestKind, not to UTestMarked.
    void* KindValue = Kind->ContainerPtrToValuePtr(static_cast<UObject*>(Marked));
    std::string Error;
    EXPECT_TRUE(Health->ImportText("12", Health->ContainerPtrToValuePtr(KindValue), Error)) << Error;
    EXPECT_EQ(Marked->Kind->Health, 12);
    Marked->DestroyObject();
}
