// The game's attribute set: start values, InitStats, the clamps, damage through
// the meta attribute, and replicated arrivals.
#include "Vorna/Abilities/VNAttributeSet.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Settings/SettingsTestSupport.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Net/NetClassInfo.h"

#include "World/Actor.h"

#include "Object/DeveloperSettings.h"

#include "Core/ConfigFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Exercises the attribute set through a real ability component on a bare actor, made anew for each
// test and destroyed after it. Values go in through InitStats, through Apply's instant effects,
// through a base value set on the component or, as on a client, by writing a field and calling its
// notify. They are read back through the set's getters and the component's numeric handles, which
// have to agree. A test that raises a vital by an effect needs its maximum raised first, because
// the maxima start at 1 and 0 and the vitals are clamped to them.
class FAttributeSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Owner = NewObject<AActor>(nullptr, nullptr, "Creature");
        Abilities = Owner->CreateDefaultSubobject<UAbilitySystemComponent>("Abilities");
        Set = Abilities->AddAttributeSet<UVNAttributeSet>();
        // A fatal failure here makes googletest skip the test body, so the tests can use Set
        // without checking it; TearDown still runs.
        ASSERT_NE(Set, nullptr);
    }
    void TearDown() override { Owner->DestroyObject(); }

    void Apply(const FGameplayAttribute& Attribute, float Magnitude)
    {
        // The magnitude is added to what the attribute holds: a loss is a negative number on a
        // vital itself, but a positive one on Damage, which the set turns into lost health.
        Abilities->ApplyGameplayEffectToSelf(FGameplayEffect::MakeInstant(Attribute, EGameplayModOp::Additive, Magnitude));
    }

    AActor* Owner = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    UVNAttributeSet* Set = nullptr;
};
} // namespace

// The values before any InitStats. The test of a missing component or set relies on the two ones
// to show that nothing was written.
TEST_F(FAttributeSetTest, VitalsStartAtOneOneAndZeros)
{
    EXPECT_EQ(Set->GetHealth(), 1.0f);
    EXPECT_EQ(Set->GetMaxHealth(), 1.0f);
    EXPECT_EQ(Set->GetMana(), 0.0f);
    EXPECT_EQ(Set->GetMaxMana(), 0.0f);
    EXPECT_EQ(Set->GetStamina(), 0.0f);
    EXPECT_EQ(Set->GetMaxStamina(), 0.0f);
    EXPECT_EQ(Set->GetDamage(), 0.0f);
    EXPECT_EQ(UVNAttributeSet::GetDamageAttribute().GetName(), "Damage");
}

TEST_F(FAttributeSetTest, InitStatsFillsTheMaximaFirstSoTheVitalsStartFull)
{
    // The arguments are the health, mana and stamina maxima. Were health written before its
    // maximum, the clamp would hold it at the starting maximum of 1 instead of 120, and mana and
    // stamina at 0.
    UVNAttributeSet::InitStats(Abilities, 120.0f, 80.0f, 100.0f);
    EXPECT_NEAR(Set->GetHealth(), 120.0f, 1e-4);
    EXPECT_NEAR(Set->GetMana(), 80.0f, 1e-4);
    EXPECT_NEAR(Set->GetStamina(), 100.0f, 1e-4);
    EXPECT_EQ(Set->GetMaxHealth(), 120.0f);
    EXPECT_EQ(Set->GetMaxMana(), 80.0f);
    EXPECT_EQ(Set->GetMaxStamina(), 100.0f);
    // The base is checked apart from the current value, since the next instant effect builds on
    // the base.
    EXPECT_EQ(Abilities->GetNumericAttributeBase(UVNAttributeSet::GetHealthAttribute()), 120.0f);
}

TEST_F(FAttributeSetTest, APlayersVitalsStartAtThePlayerSettingsOfTheShippedIni)
{
    FConfigFile Ini;
    ASSERT_TRUE(Ini.LoadFile(ShippedGameIniPath()));
    UVNPlayerSettings* Settings = NewObject<UVNPlayerSettings>();
    std::vector<std::string> Warnings;
    VNSettingsLoader::LoadConfigInto(*Settings, Settings->GetSectionName(), Ini, Warnings);
    // Health starts at 1 without any InitStats, so a configured maximum of 1 would let the health
    // check below pass even if nothing had been filled.
    ASSERT_GT(Settings->MaxHealth, 1.0f);
    UVNAttributeSet::InitStats(Abilities, Settings->MaxHealth, Settings->MaxMana, Settings->MaxStamina);
    EXPECT_NEAR(Set->GetHealth(), Settings->MaxHealth, 1e-4);
    EXPECT_NEAR(Set->GetMana(), Settings->MaxMana, 1e-4);
    EXPECT_NEAR(Set->GetStamina(), Settings->MaxStamina, 1e-4);
    // TearDown destroys Owner alone; this object was made without an outer, so the test destroys
    // it itself.
    Settings->DestroyObject();
}

TEST_F(FAttributeSetTest, InitStatsIgnoresAMissingComponentOrSet)
{
    UVNAttributeSet::InitStats(nullptr, 50.0f, 50.0f, 50.0f);
    // A second component on the same actor that was given no set: InitStats must not fall through
    // to the set of its neighbour, which still reads 1 and 1 below.
    UAbilitySystemComponent* Bare = Owner->CreateDefaultSubobject<UAbilitySystemComponent>("Bare");
    UVNAttributeSet::InitStats(Bare, 50.0f, 50.0f, 50.0f);
    EXPECT_EQ(Set->GetHealth(), 1.0f);
    EXPECT_EQ(Set->GetMaxHealth(), 1.0f);
    // An attribute whose set the component lacks reads as 0, not as the set's starting 1.
    EXPECT_EQ(Bare->GetNumericAttribute(UVNAttributeSet::GetHealthAttribute()), 0.0f);
}

TEST_F(FAttributeSetTest, InstantEffectsAreClampedToTheirMaxima)
{
    struct FCase
    {
        const char* What;
        FGameplayAttribute Attribute;
        float Magnitude;
        FGameplayAttribute Watched;
        float Expected;
    };
    // Each row starts from 100 health, 50 mana and 100 stamina. So 15 damage leaves 85, 1000 more
    // mana stops at 50, and 500 less stamina stops at 0. The last two rows make the same change
    // and watch both sides of it: the maximum goes to 110 while health stays at 100.
    const FCase Cases[] = {
        {"15 damage lowers health by exactly 15", UVNAttributeSet::GetDamageAttribute(), 15.0f, UVNAttributeSet::GetHealthAttribute(), 85.0f},
        {"damage rests at 0 afterwards", UVNAttributeSet::GetDamageAttribute(), 15.0f, UVNAttributeSet::GetDamageAttribute(), 0.0f},
        {"a huge damage stops at 0 health", UVNAttributeSet::GetDamageAttribute(), 1000000.0f, UVNAttributeSet::GetHealthAttribute(), 0.0f},
        {"healing stops at full", UVNAttributeSet::GetHealthAttribute(), 1000.0f, UVNAttributeSet::GetHealthAttribute(), 100.0f},
        {"a health loss", UVNAttributeSet::GetHealthAttribute(), -30.0f, UVNAttributeSet::GetHealthAttribute(), 70.0f},
        {"mana stops at its maximum", UVNAttributeSet::GetManaAttribute(), 1000.0f, UVNAttributeSet::GetManaAttribute(), 50.0f},
        {"stamina stops at 0", UVNAttributeSet::GetStaminaAttribute(), -500.0f, UVNAttributeSet::GetStaminaAttribute(), 0.0f},
        {"a maximum is not clamped", UVNAttributeSet::GetMaxHealthAttribute(), 10.0f, UVNAttributeSet::GetMaxHealthAttribute(), 110.0f},
        {"a bigger maximum leaves health", UVNAttributeSet::GetMaxHealthAttribute(), 10.0f, UVNAttributeSet::GetHealthAttribute(), 100.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // Filled again for each row, so that the 0 health or the maximum of 110 one row leaves
        // cannot reach the next.
        UVNAttributeSet::InitStats(Abilities, 100.0f, 50.0f, 100.0f);
        Apply(Case.Attribute, Case.Magnitude);
        EXPECT_EQ(Abilities->GetNumericAttribute(Case.Watched), Case.Expected);
    }
    // After damage the base of Health matches its current value, and Damage's base is 0 too.
    UVNAttributeSet::InitStats(Abilities, 100.0f, 50.0f, 100.0f);
    Apply(UVNAttributeSet::GetDamageAttribute(), 15.0f);
    // If the base stayed at 100 while the current value fell to 85, the next effect would start
    // from 100 and give the lost health back.
    EXPECT_EQ(Abilities->GetNumericAttributeBase(UVNAttributeSet::GetHealthAttribute()), 85.0f);
    // A base left at 15 would be added to the next hit, so a second 15 damage would count as 30.
    EXPECT_EQ(Abilities->GetNumericAttributeBase(UVNAttributeSet::GetDamageAttribute()), 0.0f);
}

TEST_F(FAttributeSetTest, DamageToTheSetLeavesTheHealthComponentAlone)
{
    UVNHealthComponent* Health = Owner->CreateDefaultSubobject<UVNHealthComponent>("Health");
    Health->SetMax(100.0f);
    // The component's maximum seeds the set once, so both start at 100; after the hit the set
    // reads 85 and the component still 100, which shows that neither follows the other.
    UVNAttributeSet::InitStats(Abilities, Health->Max, 0.0f, 0.0f);
    EXPECT_EQ(Set->GetHealth(), Health->Max);
    Apply(UVNAttributeSet::GetDamageAttribute(), 15.0f);
    EXPECT_EQ(Set->GetHealth(), 85.0f);
    EXPECT_EQ(Health->Current, 100.0f);
}

TEST_F(FAttributeSetTest, EveryReplicatedVitalReachesTheComponentOnEveryUpdate)
{
    std::vector<FOnAttributeChangeData> Arrivals;
    for (const FGameplayAttribute& Vital : {UVNAttributeSet::GetHealthAttribute(), UVNAttributeSet::GetMaxHealthAttribute(),
                                            UVNAttributeSet::GetManaAttribute(), UVNAttributeSet::GetMaxManaAttribute(),
                                            UVNAttributeSet::GetStaminaAttribute(), UVNAttributeSet::GetMaxStaminaAttribute()})
    {
        Abilities->GetGameplayAttributeValueChangeDelegate(Vital).AddLambda([&](const FOnAttributeChangeData& Change) { Arrivals.push_back(Change); });
    }
    // As the replication layer does: write the new value, then call the notify with the old one.
    const FGameplayAttributeData OldHealth = Set->Health;
    // Written straight into the field, past the component, so that the notify is what tells the
    // listeners.
    Set->Health = FGameplayAttributeData(42.0f);
    Set->OnRep_Health(OldHealth);
    // The value is 42 before and after, yet this arrival must be reported too: with health
    // notified twice, six vitals make seven arrivals, and the second one carries 42 as its old
    // value.
    Set->OnRep_Health(Set->Health);
    Set->OnRep_MaxHealth(Set->MaxHealth);
    Set->OnRep_Mana(Set->Mana);
    Set->OnRep_MaxMana(Set->MaxMana);
    Set->OnRep_Stamina(Set->Stamina);
    Set->OnRep_MaxStamina(Set->MaxStamina);
    ASSERT_EQ(Arrivals.size(), 7u);
    EXPECT_EQ(Arrivals[0].Attribute, UVNAttributeSet::GetHealthAttribute());
    EXPECT_EQ(Arrivals[0].OldValue, 1.0f);
    EXPECT_EQ(Arrivals[0].NewValue, 42.0f);
    EXPECT_EQ(Arrivals[1].OldValue, 42.0f);
    EXPECT_EQ(Arrivals[6].Attribute, UVNAttributeSet::GetMaxStaminaAttribute());
    EXPECT_EQ(Abilities->GetNumericAttributeBase(UVNAttributeSet::GetHealthAttribute()), 42.0f);
}

// The server reads the vitals again only on their marks: a change through the component's handles
// must mark the set, and a mere read must not (or every set would be read again every frame).
TEST_F(FAttributeSetTest, ChangesThroughTheComponentMarkTheSetAndReadsDoNot)
{
    const std::vector<const FRepProperty*>& Properties = FNetClassInfo::Get(UVNAttributeSet::StaticClass()).GetProperties();
    for (size_t Index = 0; Index < Properties.size(); ++Index)
    {
        ASSERT_NE(Properties[Index]->BindChanges, nullptr) << Properties[Index]->GetName();
        // A property's place in this list gives the bit its changes set in the set's mask, so the
        // index passed on must be the one it was found at.
        Properties[Index]->BindChanges(*Set, FNetClassInfo::ChangeBitOf(Index));
    }
    const FGameplayAttribute Mana = UVNAttributeSet::GetManaAttribute();
    EXPECT_TRUE(Abilities->HasAttributeSetForAttribute(Mana));
    EXPECT_EQ(Abilities->GetNumericAttribute(Mana), 0.0f);
    EXPECT_EQ(Abilities->GetNumericAttributeBase(UVNAttributeSet::GetHealthAttribute()), 1.0f);
    // Asked after a lookup of the set, a read of a current value and a read of a base, none of
    // which may leave a mark.
    EXPECT_EQ(Set->PeekReplicatedChanges(), 0u) << "reads";

    // The maximum of mana starts at 0, so it is raised first; otherwise the effect's 4 mana would
    // be clamped away and the last check would fail.
    Abilities->SetNumericAttributeBase(UVNAttributeSet::GetMaxManaAttribute(), 10.0f);
    EXPECT_NE(Set->TakeReplicatedChanges(), 0u) << "a new base value";
    Apply(Mana, 4.0f);
    EXPECT_NE(Set->TakeReplicatedChanges(), 0u) << "an effect";
    EXPECT_EQ(Set->GetMana(), 4.0f);
}
