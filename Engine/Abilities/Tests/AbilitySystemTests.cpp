// The ability system's attribute handling: handles by name, base and current
// values through the set's hooks, instant effects, and replicated arrivals.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"

#include "World/Actor.h"

#include "Object/Reflection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One log for all sets, so the fixture must clear it: the static outlives each test.
std::vector<std::string>& HookLog()
{
    static std::vector<std::string> Lines;
    return Lines;
}
} // namespace

// Strength is capped at 10 as a current value; its base is left alone.
class UTestAttributeSet : public UAttributeSet
{
    VN_CLASS(UTestAttributeSet, UAttributeSet)
public:
    // The converting constructor sets both base and current to 5, the starting point for the
    // numbers in the tests.
    FGameplayAttributeData Strength = 5.0f;
    float NotAnAttribute = 0.0f;

    static FGameplayAttribute StrengthAttribute() { return FGameplayAttribute::Find(StaticClass(), "Strength"); }

    void PreAttributeChange(const FGameplayAttribute& Attribute, float& NewValue) override
    {
        // The cast drops the fraction, so a value of 2.5 is logged as 2.
        HookLog().push_back("pre " + Attribute.GetName() + " " + std::to_string(static_cast<int>(NewValue)));
        NewValue = std::min(NewValue, 10.0f);
    }
    bool PreGameplayEffectExecute(FGameplayEffectModCallbackData&) override
    {
        HookLog().push_back("pre-execute");
        return true;
    }
    void PostGameplayEffectExecute(const FGameplayEffectModCallbackData& Data) override
    {
        HookLog().push_back("post-execute " + std::to_string(static_cast<int>(Data.EvaluatedData.Magnitude)));
    }
};

// Find sees only the fields listed here. NotAnAttribute is listed as well, so that it is turned
// down for its type and not for being absent.
VN_IMPLEMENT_CLASS(UTestAttributeSet, VN_FIELD(Strength), VN_FIELD(NotAnAttribute))

class FAbilitySystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HookLog().clear();
        Owner = NewObject<AActor>();
        Component = Owner->CreateDefaultSubobject<UAbilitySystemComponent>("Abilities");
        Set = Component->AddAttributeSet<UTestAttributeSet>();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // Set without checking it.
        ASSERT_NE(Set, nullptr);
    }
    void TearDown() override { Owner->DestroyObject(); }

    AActor* Owner = nullptr;
    UAbilitySystemComponent* Component = nullptr;
    UTestAttributeSet* Set = nullptr;
};

TEST_F(FAbilitySystemTest, HandlesAreFoundByNameAndOnlyForAttributeFields)
{
    const FGameplayAttribute Strength = UTestAttributeSet::StrengthAttribute();
    EXPECT_TRUE(Strength.IsValid());
    EXPECT_EQ(Strength.GetName(), "Strength");
    // The name differs only in case and must still lead to the same property, which is what handle
    // equality compares.
    EXPECT_EQ(Strength, FGameplayAttribute::Find(UTestAttributeSet::StaticClass(), "strength"));
    EXPECT_FALSE(FGameplayAttribute::Find(UTestAttributeSet::StaticClass(), "NotAnAttribute").IsValid());
    EXPECT_FALSE(FGameplayAttribute::Find(UTestAttributeSet::StaticClass(), "Missing").IsValid());
    EXPECT_EQ(Strength.GetData(Set), &Set->Strength);
    EXPECT_EQ(Component->GetSet<UTestAttributeSet>(), Set);
    EXPECT_EQ(Set->GetOwningAbilitySystemComponent(), Component);
    // SetUp has already added a set of this class, so a second one is refused.
    EXPECT_EQ(Component->AddAttributeSet<UTestAttributeSet>(), nullptr);
    EXPECT_EQ(GetAbilitySystemComponentFromActor(Owner), Component);
}

// A base of 25 is kept as 25 while the current value is capped at 10, announced as 5 to 10. A base
// of 30 is capped to 10 again, so nothing is announced.
TEST_F(FAbilitySystemTest, TheCurrentValueFollowsTheBaseThroughTheSetsClamp)
{
    const FGameplayAttribute Strength = UTestAttributeSet::StrengthAttribute();
    std::vector<FOnAttributeChangeData> Changes;
    Component->GetGameplayAttributeValueChangeDelegate(Strength).AddLambda([&](const FOnAttributeChangeData& Change) { Changes.push_back(Change); });

    Component->SetNumericAttributeBase(Strength, 25.0f);
    EXPECT_EQ(Component->GetNumericAttributeBase(Strength), 25.0f);
    EXPECT_EQ(Component->GetNumericAttribute(Strength), 10.0f);
    Component->SetNumericAttributeBase(Strength, 30.0f);
    // Fatal on a mismatch, because the lines below index Changes[0].
    ASSERT_EQ(Changes.size(), 1u) << "the current value did not change the second time";
    EXPECT_EQ(Changes[0].OldValue, 5.0f);
    EXPECT_EQ(Changes[0].NewValue, 10.0f);
}

TEST_F(FAbilitySystemTest, AnInstantEffectChangesTheBaseBetweenTheExecuteHooks)
{
    const FGameplayAttribute Strength = UTestAttributeSet::StrengthAttribute();
    struct FCase
    {
        EGameplayModOp Op;
        float Magnitude;
        float Base;
    };
    // Each expected base starts from 5: 5 + 3 = 8, 5 * 3 = 15, 5 / 2 = 2.5, division by zero keeps
    // 5, and override gives 7.
    const FCase Cases[] = {
        {EGameplayModOp::Additive, 3.0f, 8.0f},
        {EGameplayModOp::Multiplicitive, 3.0f, 15.0f},
        {EGameplayModOp::Division, 2.0f, 2.5f},
        {EGameplayModOp::Division, 0.0f, 5.0f},
        {EGameplayModOp::Override, 7.0f, 7.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(static_cast<int>(Case.Op));
        // This reset itself logs a "pre" line, so the log is cleared after it and not before.
        Component->SetNumericAttributeBase(Strength, 5.0f);
        HookLog().clear();
        EXPECT_TRUE(Component->ApplyGameplayEffectToSelf(FGameplayEffect::MakeInstant(Strength, Case.Op, Case.Magnitude)));
        EXPECT_EQ(Component->GetNumericAttributeBase(Strength), Case.Base);
        // Only the multiplied case goes over the cap: its base is 15 and its current value 10.
        EXPECT_EQ(Component->GetNumericAttribute(Strength), std::min(Case.Base, 10.0f));
        // The three lines are the pre-execute hook, the clamp in PreAttributeChange and the
        // post-execute hook. Division by zero logs all three too, since an unchanged base is still
        // stored.
        ASSERT_EQ(HookLog().size(), 3u);
        EXPECT_EQ(HookLog().front(), "pre-execute");
        EXPECT_EQ(HookLog().back(), "post-execute " + std::to_string(static_cast<int>(Case.Magnitude)));
    }
    // An attribute of a set this component does not have takes nothing.
    EXPECT_FALSE(Component->ApplyGameplayEffectToSelf(FGameplayEffect::MakeInstant(FGameplayAttribute(), EGameplayModOp::Additive, 1.0f)));
}

// The first call goes from 5 to 7 and the second from 7 to 7. Both must count, unlike a local
// change, which is announced only when the current value differs.
TEST_F(FAbilitySystemTest, EveryReplicatedArrivalIsAnnouncedEvenWithoutAChange)
{
    const FGameplayAttribute Strength = UTestAttributeSet::StrengthAttribute();
    int32 Announced = 0;
    Component->GetGameplayAttributeValueChangeDelegate(Strength).AddLambda([&](const FOnAttributeChangeData&) { ++Announced; });
    // Copied before the first call, which overwrites the field.
    const FGameplayAttributeData Old = Set->Strength;
    const FGameplayAttributeData Arrived(7.0f);
    Component->SetBaseAttributeValueFromReplication(Strength, Arrived, Old);
    Component->SetBaseAttributeValueFromReplication(Strength, Arrived, Arrived);
    EXPECT_EQ(Announced, 2);
    EXPECT_EQ(Set->Strength.GetBaseValue(), 7.0f);
    // The current value is 7 because Arrived carries 7 in both fields; it is copied over, not
    // derived from the base.
    EXPECT_EQ(Set->Strength.GetCurrentValue(), 7.0f);
}
