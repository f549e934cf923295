// Creatures over the loopback: two clients see the creature go through the
// server's states and fly the same missiles, only the server's hit counts, and
// a client builds the body the server's kind gives, not its own settings'.
#include "Characters/CharacterTestWorld.h"
#include "Characters/GameLoopbackSetup.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Creatures/VNMissile.h"
#include "Vorna/Settings/VNCreatureSettings.h"

#include "Framework/NetTestHarness.h"
#include "Framework/PlayerController.h"
#include "Physics/CapsuleComponent.h"
#include "World/World.h"

#include "Core/NetworkVersion.h"

namespace
{
// Gives null for a missing world or one without such an actor, so the waiting loops can poll it
// before anything has replicated.
template <class T>
T* FirstOf(UWorld* World)
{
    const std::vector<T*> Found = World ? World->GetActorsOfClass<T>() : std::vector<T*>();
    return Found.empty() ? nullptr : Found.front();
}

class FCreatureNetTest : public FTwoPlayerLoopbackTest
{
protected:
    void SetUp() override
    {
        FTwoPlayerLoopbackTest::SetUp();
        // A failed assertion in the base set-up only returns from that function. Without this
        // check the lines below would go on with a harness that may not be ready.
        if (HasFatalFailure())
        {
            return;
        }
        ASSERT_TRUE(Harness->StepUntil([&] { return Ann() && Harness->ClientController(1)->GetPawn(); }));
        Harness->Step(5);
    }

    // Ann is the server's pawn for client 0. She is looked up on each call and is null until the
    // controller and its pawn exist, which lets SetUp wait on her.
    APawn* Ann() const { return Harness->ServerControllerOf(0) ? Harness->ServerControllerOf(0)->GetPawn() : nullptr; }
    // The index of the first kind with this name, or 0 if there is none.
    int32 KindNamed(const char* Name) const
    {
        const auto& Kinds = GetDefault<UVNCreatureSettings>()->Kinds;
        for (size_t Index = 0; Index < Kinds.size(); ++Index)
        {
            if (Kinds[Index].Name == Name)
            {
                return static_cast<int32>(Index);
            }
        }
        return 0;
    }
    // Spawns on the server, 10 m from Ann along X. Construction is deferred so that SetUpKind runs
    // before FinishSpawning, and the creature starts play with its kind already chosen.
    AVNCreature* SpawnNearAnn(const std::function<void(AVNCreature*)>& SetUpKind)
    {
        const FVector Where = Ann()->GetActorLocation() + FVector(1000.0, 0.0, 60.0);
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
        AVNCreature* Creature = Harness->ServerWorld()->SpawnActor<AVNCreature>(FTransform(Where), Params);
        SetUpKind(Creature);
        Harness->ServerWorld()->FinishSpawning(Creature, FTransform(Where));
        Creature->SetTarget(Ann());
        return Creature;
    }

};

// Adds a state only when it differs from the last one noted, so a state that lasts many polls is
// one entry and the lists can be compared whatever the delay. One that begins and ends between two
// polls is not noted.
void Note(std::vector<EVNCreatureState>& Seen, const AVNCreature* Creature)
{
    if (Creature && (Seen.empty() || Seen.back() != Creature->State))
    {
        Seen.push_back(Creature->State);
    }
}
} // namespace

TEST_F(FCreatureNetTest, BothClientsSeeTheServersStatesAndMissilesAndOnlyTheServersHitCounts)
{
    const int32 Wisp = KindNamed("Wisp");
    AVNCreature* Creature = SpawnNearAnn([&](AVNCreature* New) { New->SetKind(Wisp); });
    // Emerges on the spot with unscaled stats, so the first state noted is Emerging.
    Creature->EmergeAt(Creature->GetActorLocation(), FVector(0.0, 0.0, 1.0), 1.0f, 1.0f, 1.0f);
    UVNHealthComponent* Health = Ann()->FindComponentByClass<UVNHealthComponent>();
    const float Before = Health->Current;
    std::vector<EVNCreatureState> OnServer, OnAnn, OnBob;
    std::vector<FVector> Launched;
    bool bBothFlew = false;
    ASSERT_TRUE(Harness->StepUntil([&] {
        Note(OnServer, Creature);
        Note(OnAnn, FirstOf<AVNCreature>(Harness->ClientWorld(0)));
        Note(OnBob, FirstOf<AVNCreature>(Harness->ClientWorld(1)));
        // The first bolt's velocity is kept as a value, since the server's missile may be gone
        // while the clients still fly theirs.
        if (const AVNMissile* Missile = FirstOf<AVNMissile>(Harness->ServerWorld()); Missile && Launched.empty())
        {
            Launched.push_back(Missile->LaunchVelocity);
        }
        const AVNMissile* AnnsCopy = FirstOf<AVNMissile>(Harness->ClientWorld(0));
        const AVNMissile* BobsCopy = FirstOf<AVNMissile>(Harness->ClientWorld(1));
        if (AnnsCopy && BobsCopy && !Launched.empty())
        {
            // Stays true once both copies have matched in the same poll, because the missiles are
            // gone by the time it is checked.
            bBothFlew = bBothFlew || (AnnsCopy->HasLaunched() && BobsCopy->HasLaunched() && !AnnsCopy->bBoulder &&
                                      AnnsCopy->LaunchVelocity->Equals(Launched[0], 1.0) && BobsCopy->LaunchVelocity->Equals(Launched[0], 1.0));
        }
        // Waiting for a fifth state on the server gives the clients, which follow behind, time to
        // note the four compared below. The missile must be gone too, so its damage is complete.
        return OnServer.size() >= 5 && Health->Current < Before && !FirstOf<AVNMissile>(Harness->ServerWorld());
    }, 600));
    // Lets the last health change reach both clients before their copies are read.
    Harness->Step(10);
    ASSERT_GE(OnServer.size(), 4u);
    EXPECT_EQ(OnServer[0], EVNCreatureState::Emerging);
    EXPECT_EQ(std::vector<EVNCreatureState>(OnAnn.begin(), OnAnn.begin() + 4), std::vector<EVNCreatureState>(OnServer.begin(), OnServer.begin() + 4));
    EXPECT_EQ(std::vector<EVNCreatureState>(OnBob.begin(), OnBob.begin() + 4), std::vector<EVNCreatureState>(OnServer.begin(), OnServer.begin() + 4));
    EXPECT_TRUE(bBothFlew) << "each client flew its own copy of the bolt";
    // Three worlds flew the bolt; if a client's copy also counted, more than one HitDamage would
    // be missing.
    EXPECT_FLOAT_EQ(Health->Current, Before - Creature->HitDamage) << "one hit, on the server";
    // Ann's health as her own client and as Bob's client see it.
    for (int32 Index = 0; Index < 2; ++Index)
    {
        for (const AVNCharacter* Copy : Harness->ClientWorld(Index)->GetActorsOfClass<AVNCharacter>())
        {
            // On client 0 Ann is the controller's own pawn; on client 1 she is the character that
            // is not Bob's.
            if (Index == 0 ? Copy == Harness->ClientController(0)->GetPawn() : Copy != Harness->ClientController(1)->GetPawn())
            {
                EXPECT_FLOAT_EQ(Copy->HealthComp->Current, Health->Current) << "client " << Index;
            }
        }
    }
}

TEST_F(FCreatureNetTest, AClientBuildsTheBodyOfTheServersKind)
{
    // A copy, so the settings keep their own sizes and a client that built the body from them
    // would get the wrong capsule.
    FVNCreatureKind Odd = GetDefault<UVNCreatureSettings>()->Kinds[0];
    Odd.Height = 2.6f;
    Odd.Radius = 0.8f;
    AVNCreature* Creature = SpawnNearAnn([&](AVNCreature* New) { New->SetKindFrom(Odd); });
    ASSERT_TRUE(Harness->StepUntil([&] { return FirstOf<AVNCreature>(Harness->ClientWorld(1)) != nullptr; }));
    for (int32 Index = 0; Index < 2; ++Index)
    {
        const AVNCreature* Copy = FirstOf<AVNCreature>(Harness->ClientWorld(Index));
        // 2.6 m is 260 cm, half of which is 130; the radius of 0.8 m is 80 cm.
        EXPECT_NEAR(Copy->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(), 130.0, 1e-3);
        EXPECT_NEAR(Copy->GetCapsuleComponent()->GetScaledCapsuleRadius(), 80.0, 1e-3);
        EXPECT_EQ(Copy->State, Creature->State);
    }
}
