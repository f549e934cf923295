// The health component's refusals, events and replicated drops.
#include "Vorna/Characters/Combat/VNHealthComponent.h"

#include "World/Actor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Runs one health component on a bare actor, without a world. Both delegates write to one list of
// strings, so a test compares which events came, with what values and in what order.
class FHealthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Owner = NewObject<AActor>(nullptr, nullptr, "Barrier");
        Instigator = NewObject<AActor>(nullptr, nullptr, "Shooter");
        Health = Owner->CreateDefaultSubobject<UVNHealthComponent>("Health");
        // An entry reads "damaged 30 by Shooter"; a null instigator reads as "None".
        Health->OnDamaged.AddLambda([this](float Taken, AActor* By) { Events.push_back("damaged " + Format(Taken) + " by " + UObject::GetNameSafe(By)); });
        Health->OnDied.AddLambda([this](AActor* By) { Events.push_back("died by " + UObject::GetNameSafe(By)); });
    }
    void TearDown() override
    {
        Owner->DestroyObject();
        Instigator->DestroyObject();
    }
    // Rounds to a whole number, so 30.0 is written "30" and not "30.000000" as std::to_string
    // alone would give.
    static std::string Format(float Value) { return std::to_string(static_cast<int>(std::lround(Value))); }
    void Set(float Current, float Max)
    {
        // The maximum goes first: SetMax also fills Current up to the new maximum. The other way
        // round, Set(30, 100) would leave Current at 100.
        Health->SetMax(Max);
        Health->SetCurrent(Current);
    }

    AActor* Owner = nullptr;
    AActor* Instigator = nullptr;
    UVNHealthComponent* Health = nullptr;
    std::vector<std::string> Events;
};
} // namespace

TEST_F(FHealthTest, StartsAtOneOfOneAndNeverTicks)
{
    EXPECT_EQ(Health->Current, 1.0f);
    EXPECT_EQ(Health->Max, 1.0f);
    EXPECT_FALSE(Health->bCanEverTick);
    EXPECT_TRUE(Health->bReplicates);
}

// Each row starts from its own Current out of 100 and checks three things together: the amount
// returned, the health left and the events. A refused hit returns 0, changes nothing and tells
// nobody.
TEST_F(FHealthTest, DamageIsTakenOrRefusedAsTheTableSays)
{
    // Comparisons with NaN are false, so a plain "Amount <= 0" test would not turn it away; it
    // needs its own row.
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    struct FCase
    {
        const char* What;
        float Current;
        bool bGodMode;
        bool bDodging;
        float Amount;
        // What ApplyDamage returns: the health really lost, not the amount asked for. 50 against
        // 30 left returns 30.
        float Taken;
        float After;
        std::vector<std::string> Events;
    };
    const FCase Cases[] = {
        {"more than is left", 30.0f, false, false, 50.0f, 30.0f, 0.0f, {"damaged 30 by Shooter", "died by Shooter"}},
        {"exactly what is left", 40.0f, false, false, 40.0f, 40.0f, 0.0f, {"damaged 40 by Shooter", "died by Shooter"}},
        {"less than is left", 80.0f, false, false, 15.0f, 15.0f, 65.0f, {"damaged 15 by Shooter"}},
        {"already at 0", 0.0f, false, false, 10.0f, 0.0f, 0.0f, {}},
        {"an amount of 0", 50.0f, false, false, 0.0f, 0.0f, 50.0f, {}},
        {"a negative amount", 50.0f, false, false, -5.0f, 0.0f, 50.0f, {}},
        {"an amount that is not a number", 50.0f, false, false, NaN, 0.0f, 50.0f, {}},
        {"in god mode", 50.0f, true, false, 10.0f, 0.0f, 50.0f, {}},
        {"while dodging", 50.0f, false, true, 10.0f, 0.0f, 50.0f, {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        Set(Case.Current, 100.0f);
        // Both flags are written for every row, so god mode from one row does not hide the dodge
        // in the next.
        Health->bGodMode = Case.bGodMode;
        Health->bDodging = Case.bDodging;
        Events.clear();
        EXPECT_EQ(Health->ApplyDamage(Case.Amount, Instigator), Case.Taken);
        EXPECT_EQ(Health->Current, Case.After);
        EXPECT_EQ(Events, Case.Events);
    }
}

TEST_F(FHealthTest, ASecondDeathNeedsTheHealthRestoredFirst)
{
    Set(10.0f, 100.0f);
    Health->ApplyDamage(10.0f, nullptr);
    // The health is already 0, so this hit returns 0 and adds neither a "damaged" nor a second
    // "died" to the list below.
    EXPECT_EQ(Health->ApplyDamage(10.0f, nullptr), 0.0f);
    // The maximum is the same 100 as before, yet setting it refills the health from 0, and the
    // next hit can kill again. That hit of 500 takes 100.
    Health->SetMax(100.0f);
    EXPECT_EQ(Health->ApplyDamage(500.0f, nullptr), 100.0f);
    EXPECT_EQ(Events, (std::vector<std::string>{"damaged 10 by None", "died by None", "damaged 100 by None", "died by None"}));
}

TEST_F(FHealthTest, MaximumAndCurrentAreKeptInRangeWithoutEvents)
{
    // 0.5 is below the floor of 1, so both values stay at 1.
    Health->SetMax(0.5f);
    EXPECT_EQ(Health->Max, 1.0f);
    EXPECT_EQ(Health->Current, 1.0f);
    // Raising the maximum brings Current up with it, from 1 to 1000000; SetCurrent is then held
    // between 0 and that maximum.
    Health->SetMax(1000000.0f);
    EXPECT_EQ(Health->Max, 1000000.0f);
    EXPECT_EQ(Health->Current, 1000000.0f);
    Health->SetCurrent(-5.0f);
    EXPECT_EQ(Health->Current, 0.0f);
    Health->SetCurrent(2000000.0f);
    EXPECT_EQ(Health->Current, 1000000.0f);
    Health->SetCurrent(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Health->Current, 1000000.0f);
    EXPECT_TRUE(Events.empty());
}

// Calls the replication callback by hand. A fall in the value becomes damage of Old minus Current,
// a rise is silent, and a fall to 0 is damage only: no "died" is expected from the callback.
TEST_F(FHealthTest, AClientTurnsEveryReplicatedDropIntoDamageWithoutInstigatorAndNeverDies)
{
    struct FCase
    {
        float Old;
        float Received;
        std::vector<std::string> Events;
    };
    // The rows follow one another as one history, 80 to 65 to 90 to 0: each Old is the value
    // received before it.
    const FCase Cases[] = {
        {80.0f, 65.0f, {"damaged 15 by None"}},
        {65.0f, 90.0f, {}},
        {90.0f, 0.0f, {"damaged 90 by None"}},
    };
    Health->SetMax(100.0f);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Old);
        Events.clear();
        // The new value has to be in place before the callback, which is given only the old one:
        // 80 before and 65 now make a drop of 15.
        Health->Current = Case.Received;
        Health->OnRep_Current(Case.Old);
        EXPECT_EQ(Events, Case.Events);
    }
}

TEST_F(FHealthTest, AServerSideLoweringIsSilentThereButADropOnClients)
{
    // A second component on the same actor plays the client's copy, with its own listener, so the
    // events of the two sides stay apart.
    UVNHealthComponent* Client = Owner->CreateDefaultSubobject<UVNHealthComponent>("ClientHealth");
    std::vector<float> ClientDrops;
    Client->OnDamaged.AddLambda([&](float Taken, AActor*) { ClientDrops.push_back(Taken); });
    Health->SetMax(100.0f);
    Client->SetMax(100.0f);

    Health->SetCurrent(40.0f);
    EXPECT_TRUE(Events.empty());
    // What the replication layer does on the client when the new value arrives.
    const float Old = Client->Current;
    Client->Current = Health->Current;
    Client->OnRep_Current(Old);
    // Both copies started at 100 and the server's went to 40, so the client reports one drop of
    // 60.
    EXPECT_EQ(ClientDrops, std::vector<float>{60.0f});
}
