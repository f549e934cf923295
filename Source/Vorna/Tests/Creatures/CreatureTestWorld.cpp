/*
 * Builds the corridor that creature tests run in and spawns creatures into it. SetUp starts the
 * character test game, then BuildCorridor edits the shared creature settings, raises the walls and
 * spawns the player. SpawnAtGap turns a gap into a foot position and hands it to SpawnCreature,
 * which needs the player to exist already. StepUntil then advances the world frame by frame until
 * a condition holds.
 */
#include "CreatureTestWorld.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNCreatureSettings.h"

#include "Physics/CapsuleComponent.h"
#include "World/World.h"

void FCreatureTest::SetUp()
{
    FCharacterTest::SetUp();
    BuildCorridor();
}

void FCreatureTest::BuildCorridor()
{
    for (FVNCreatureKind& Kind : Creatures().Kinds)
    {
        if (!bShippedBodies)
        {
            Kind.Mesh = FSoftObjectPath();
        }
    }
    // Centre and half size: 650 - 50 puts the inner face at y = 600, and the other wall mirrors it
    // at -600.
    AddBox(FVector(0.0, 650.0, 300.0), FVector(6000.0, 50.0, 300.0));
    AddBox(FVector(0.0, -650.0, 300.0), FVector(6000.0, 50.0, 300.0));
    Player = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    Player->HealthComp->SetMax(1000.0f);
    Step(2);
}

UVNCreatureSettings& FCreatureTest::Creatures() const
{
    return *GetMutableDefault<UVNCreatureSettings>();
}

int32 FCreatureTest::KindNamed(const char* Name) const
{
    const auto& Kinds = Creatures().Kinds;
    for (size_t Index = 0; Index < Kinds.size(); ++Index)
    {
        if (Kinds[Index].Name == Name)
        {
            return static_cast<int32>(Index);
        }
    }
    ADD_FAILURE() << "no kind " << Name;
    // The failure above doesn't stop the test, so the first kind is returned to keep the caller's
    // index valid.
    return 0;
}

AVNCreature* FCreatureTest::SpawnCreature(int32 Kind, const FVector& Feet, APawn* Target, bool bElite)
{
    FActorSpawnParameters Params;
    // Construction waits for FinishSpawning, so the kind and the elite flag are already set when
    // the creature is built.
    Params.bDeferConstruction = true;
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    const FVNCreatureKind& Entry = Creatures().Kinds[static_cast<size_t>(Kind)];
    const float Size = bElite ? Creatures().EliteSize : 1.0f;
    // Height is in metres and the actor sits at its middle: 2 m at size 1 gives 2 * 50 + 3 = 103
    // cm above the feet.
    const FTransform Where(Feet + FVector(0.0, 0.0, Entry.Height * 50.0 * Size + 3.0));
    AVNCreature* Creature = World->SpawnActor<AVNCreature>(Where, Params);
    Creature->SetKind(Kind);
    Creature->SetElite(bElite);
    World->FinishSpawning(Creature, Where);
    Creature->SetTarget(Target);
    return Creature;
}

AVNCreature* FCreatureTest::SpawnAtGap(int32 Kind, double Gap, bool bElite)
{
    const float Size = bElite ? Creatures().EliteSize : 1.0f;
    const double Radius = Creatures().Kinds[static_cast<size_t>(Kind)].Radius * 100.0 * Size;
    const double PlayerRadius = Player->GetCapsuleComponent()->GetScaledCapsuleRadius();
    // The gap runs from capsule to capsule and assumes the player still stands at the origin: gap
    // 100, radii 50 and 35 give x = -185.
    return SpawnCreature(Kind, FVector(-(Gap + Radius + PlayerRadius), 0.0, 0.0), Player, bElite);
}

bool FCreatureTest::StepUntil(double Seconds, const std::function<bool()>& Done)
{
    for (int32 Frame = 0; Frame < FramesFor(Seconds); ++Frame)
    {
        if (Done())
        {
            return true;
        }
        World->Tick(FrameTime);
    }
    // The last tick may have brought the condition about, so it is asked once more.
    return Done();
}
