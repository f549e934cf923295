/*
 * Checks how objects are named, cast, owned and destroyed, and what weak pointers see afterwards.
 * Objects come from NewObject, optionally with an outer, a class and a name, and are freed by
 * DestroyObject, which takes owned objects along. What happens during destruction is recorded in
 * static members of the test types, since the objects themselves can't be asked afterwards. Those
 * records are shared by the tests, so a test that counts or lists destructions resets them first.
 */
#include "TestTypes.h"

#include "Object/WeakObjectPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Objects, NamesAreUniquePerClassAndDropThePrefix)
{
    UTestThing* First = NewObject<UTestThing>();
    UTestThing* Second = NewObject<UTestThing>();
    EXPECT_EQ(UTestThing::StaticClass()->GetName(), "TestThing");
    // rfind with position 0 only looks at the start of the string, so this is a "starts with"
    // test.
    EXPECT_EQ(First->GetName().rfind("TestThing_", 0), 0u);
    EXPECT_NE(First->GetName(), Second->GetName());
    EXPECT_EQ(NewObject<UTestThing>(nullptr, nullptr, "Piece3")->GetName(), "Piece3");
    EXPECT_EQ(UObject::GetNameSafe(nullptr), "None");
    First->DestroyObject();
    Second->DestroyObject();
}

TEST(Objects, GeneratedNamesFollowTheOrderObjectsWereMadeHoweverLateTheyAreRead)
{
    // The object at index 2 is of the subclass, so the numbers of the other three must run on
    // without a gap for it.
    std::vector<UObject*> Made = {NewObject<UTestThing>(), NewObject<UTestThing>(), NewObject<UTestSubThing>(),
                                  NewObject<UTestThing>()};
    auto NumberOf = [](const UObject* Object, const std::string& Prefix) {
        const std::string& Name = Object->GetName();
        EXPECT_EQ(Name.rfind(Prefix, 0), 0u) << Name;
        return std::stoi(Name.substr(Prefix.size()));
    };
    // Read newest first: each class still numbers its objects in the order they were made.
    const int Last = NumberOf(Made[3], "TestThing_");
    // Numbers are compared with First, not with fixed values, because other tests may have made
    // objects of this class already. If First is 5, the other two are 6 and 7.
    const int First = NumberOf(Made[0], "TestThing_");
    EXPECT_EQ(NumberOf(Made[1], "TestThing_"), First + 1);
    EXPECT_EQ(Last, First + 2);
    EXPECT_EQ(Made[1]->GetFName(), FName(Made[1]->GetName()));
    EXPECT_EQ(UObject::GetNameSafe(Made[1]), Made[1]->GetName());
    // Never read until its base part is being destroyed, the name is still of the class it was made as.
    UObject* Sub = Made[2];
    // Taken out of the list before it is destroyed, or the loop at the end would destroy it a
    // second time.
    Made.erase(Made.begin() + 2);
    Sub->DestroyObject();
    // While a base destructor runs, C++ treats the object as the base type. A name worked out
    // there through a virtual call would start with "TestThing_".
    EXPECT_EQ(UTestThing::NameAtDestruction.rfind("TestSubThing_", 0), 0u) << UTestThing::NameAtDestruction;
    for (UObject* Object : Made)
    {
        Object->DestroyObject();
    }
}

TEST(Objects, CastAndIsAFollowTheClassChain)
{
    // Held through base pointers, so the checks below depend on the object's real class and not on
    // the pointer's type.
    UTestThing* Sub = NewObject<UTestSubThing>();
    UObject* AsObject = Sub;
    EXPECT_TRUE(AsObject->IsA<UTestThing>());
    EXPECT_NE(Cast<UTestSubThing>(AsObject), nullptr);
    EXPECT_EQ(Cast<UTestSettings>(AsObject), nullptr);
    EXPECT_EQ(Cast<UTestThing>(static_cast<UObject*>(nullptr)), nullptr);
    EXPECT_EQ(UClass::FindClass("TestSubThing"), UTestSubThing::StaticClass());
    EXPECT_EQ(UClass::FindClass("UTestSubThing"), UTestSubThing::StaticClass());
    EXPECT_EQ(UClass::FindClass("NoSuchClass"), nullptr);
    // Made by class: the subclass is what is built.
    UTestThing* ByClass = NewObject<UTestThing>(nullptr, UTestSubThing::StaticClass());
    EXPECT_EQ(ByClass->GetClass(), UTestSubThing::StaticClass());
    // A class that is not a child of the requested type makes nothing.
    EXPECT_EQ(NewObject<UTestSubThing>(nullptr, UTestThing::StaticClass()), nullptr);
    Sub->DestroyObject();
    ByClass->DestroyObject();
}

TEST(Objects, DestroyingAnOuterDestroysWhatItOwnsAndWeakPointersNotice)
{
    // Other tests destroy objects of this class too, so the count starts from zero here.
    UTestThing::Destroyed = 0;
    UTestThing* Outer = NewObject<UTestThing>();
    UTestThing* Inner = NewObject<UTestThing>(Outer);
    UTestThing* Innermost = NewObject<UTestThing>(Inner);
    // Both Inner and Outer are of the requested type; the nearest one is returned.
    EXPECT_EQ(Innermost->GetTypedOuter<UTestThing>(), Inner);
    TWeakObjectPtr<UTestThing> WeakInner(Inner);
    TWeakObjectPtr<UTestThing> WeakInnermost(Innermost);
    ASSERT_EQ(WeakInner.Get(), Inner);

    Outer->DestroyObject();
    EXPECT_EQ(UTestThing::Destroyed, 3);
    EXPECT_FALSE(WeakInner.IsValid());
    // The weak pointer still holds its old index, which tells "set and since gone" apart from
    // "never set".
    EXPECT_TRUE(WeakInner.IsStale());
    EXPECT_EQ(WeakInnermost.Get(), nullptr);

    // A new object in the freed slot is not mistaken for the old one.
    UTestThing* Reused = NewObject<UTestThing>();
    // Resolve needs the serial number to match as well as the index, so an object reusing the
    // index gives null.
    EXPECT_EQ(WeakInner.Get(), nullptr);
    Reused->DestroyObject();
}

TEST(Objects, OwnedObjectsGoWhileTheirOuterIsStillWholeAndAlreadyMarked)
{
    UTestWitness::Seen.clear();
    UTestWitnessedThing* Outer = NewObject<UTestWitnessedThing>(nullptr, nullptr, "Smithy");
    // A value set after construction, so the witnesses can show that the outer's own fields are
    // still readable when they go.
    Outer->Value = 7;
    // Made before Bellows and expected after it below: owned objects go newest first.
    NewObject<UTestWitness>(Outer, nullptr, "Anvil");
    NewObject<UTestWitness>(Outer, nullptr, "Bellows");

    Outer->DestroyObject();
    // Freed from the outer's destructor, a witness would see a bare UObject holding nothing.
    EXPECT_EQ(UTestWitness::Seen, (std::vector<std::string>{
                                      "Smithy begins to go",
                                      "Bellows sees a TestWitnessedThing holding 7, marked",
                                      "Anvil sees a TestWitnessedThing holding 7, marked",
                                  }));
}

TEST(Objects, ObjectsDestroyedOneByOneLeaveTheRestGoingNewestFirst)
{
    UTestWitness::Seen.clear();
    UTestThing* Outer = NewObject<UTestThing>();
    std::vector<UTestWitness*> Made;
    for (int Index = 0; Index < 9; ++Index)
    {
        Made.push_back(NewObject<UTestWitness>(Outer, nullptr, "W" + std::to_string(Index)));
    }
    // Enough of them, out of order, that the outer's list is compacted on the way.
    for (int Index : {4, 0, 8, 2, 6})
    {
        TWeakObjectPtr<UTestWitness> Weak(Made[static_cast<size_t>(Index)]);
        // After this loop W1, W3, W5 and W7 are left, with gaps between them where the others
        // were.
        Made[static_cast<size_t>(Index)]->DestroyObject();
        EXPECT_TRUE(Weak.IsStale()) << Index;
    }
    // Drops the lines of the five destroyed above, so only those from the outer's destruction are
    // compared.
    UTestWitness::Seen.clear();
    // Added after the removals, it must still count as the newest and go first, not fill an
    // earlier gap.
    NewObject<UTestWitness>(Outer, nullptr, "Late");

    Outer->DestroyObject();
    std::vector<std::string> Order;
    for (const std::string& Line : UTestWitness::Seen)
    {
        // Keeps the text before the first space, which is the witness's name.
        Order.push_back(Line.substr(0, Line.find(' ')));
    }
    EXPECT_EQ(Order, (std::vector<std::string>{"Late", "W7", "W5", "W3", "W1"}));
}

TEST(Objects, GarbageIsInvisibleToWeakPointers)
{
    UTestThing* Thing = NewObject<UTestThing>();
    TWeakObjectPtr<UTestThing> Weak(Thing);
    // Marking alone is enough: the object exists until DestroyObject below, but Get() checks the
    // mark and gives null at once.
    Thing->MarkAsGarbage();
    EXPECT_FALSE(Weak.IsValid());
    EXPECT_FALSE(IsValid(Thing));
    Thing->DestroyObject();
    EXPECT_FALSE(TWeakObjectPtr<UTestThing>().IsStale());
}

TEST(Objects, DefaultObjectsHoldClassDefaultsAndAreShared)
{
    const UTestSettings* Defaults = GetDefault<UTestSettings>();
    ASSERT_NE(Defaults, nullptr);
    EXPECT_TRUE(Defaults->IsTemplate());
    EXPECT_EQ(Defaults->GetName(), "Default__TestSettings");
    // Both calls give the same shared object, which is why the test does not destroy it.
    EXPECT_EQ(GetMutableDefault<UTestSettings>(), Defaults);
    EXPECT_EQ(Defaults->GetSectionName(), "/Script/Vorna.TestSettings");
}
