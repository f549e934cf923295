// The same creature scene run twice in one process, each time in a world of its
// own, ends with every creature and player where the first run left them, bit
// for bit: nothing a creature decides by may come from the process (object
// slots and name counters that the first world used) or outlive its world. And
// what a dedicated server leaves out (the creatures' lights, tints and clips of
// their shipped models, the players' body clips and poses) changes nothing: it
// ends the scene as a listen server does, with the same hits, stamina and hops.
#include "CreatureTestWorld.h"

#include "Vorna/Abilities/VNAttributeSet.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Settings/VNCreatureSettings.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Render/SkeletalMeshComponent.h"
#include "World/World.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// What one actor ends the scene with: its place, its health and what its kind keeps besides.
struct FEnd
{
    std::string Who;
    std::vector<double> Values;
};

bool SameBits(const FEnd& A, const FEnd& B)
{
    return A.Values.size() == B.Values.size() && std::memcmp(A.Values.data(), B.Values.data(), A.Values.size() * sizeof(double)) == 0;
}

std::string Show(const FEnd& End)
{
    std::string Text = End.Who + ":";
    for (const double Value : End.Values)
    {
        Text += " " + std::to_string(Value);
    }
    return Text;
}

FEnd EndOf(const std::string& Who, const ACharacter& Actor, const UVNHealthComponent& Health)
{
    const FVector At = Actor.GetActorLocation();
    const FQuat Turn = Actor.GetActorQuat();
    return {Who, {At.X, At.Y, At.Z, Turn.X, Turn.Y, Turn.Z, Turn.W, Health.Current.Get()}};
}

class FCreatureRepeatTest : public FCreatureTest
{
protected:
    // Four players with their shipped bodies walking circles (one sprinting), two creatures of every
    // kind chasing them over a step they hop, six seconds: how each creature, then each player, ends.
    std::vector<FEnd> RunScene()
    {
        AddBox(FVector(-900.0, 0.0, 30.0), FVector(120.0, 600.0, 30.0));
        std::vector<AVNCharacter*> Players{Player};
        for (const double Y : {-300.0, 300.0, 0.0})
        {
            Players.push_back(SpawnCharacter(FVector(Players.size() * 600.0, Y, 0.0)));
        }
        for (size_t Index = 0; Index < Players.size(); ++Index)
        {
            AVNCharacter* Each = Players[Index];
            auto* State = World->SpawnActor<AVNPlayerState>();
            State->SetPlayerId(static_cast<int32>(Index) + 1);
            Each->PlayerState = State;
            Each->InitAbilitySystem();
            Each->HealthComp->SetMax(1.0e5f);
        }
        Players[1]->SetSprintHeld(true);
        std::vector<AVNCreature*> Chasers;
        const int32 Kinds = static_cast<int32>(Creatures().Kinds.size());
        for (int32 Index = 0; Index < 2 * Kinds; ++Index)
        {
            const FVector Feet(-1500.0 - (Index / 4) * 300.0, ((Index % 4) - 1.5) * 250.0, 0.0);
            Chasers.push_back(SpawnCreature(Index % Kinds, Feet, Players[static_cast<size_t>(Index) % Players.size()],
                                            Index == 3));
        }
        for (int32 Frame = 0; Frame < FramesFor(6.0); ++Frame)
        {
            const double Angle = Frame * FrameTime * 0.8;
            for (size_t Index = 0; Index < Players.size(); ++Index)
            {
                Players[Index]->AddMovementInput(FVector(-std::sin(Angle + Index), std::cos(Angle + Index), 0.0), 0.5f);
            }
            World->Tick(FrameTime);
        }
        // The scene has to show what it compares: bodies that animate, hits taken, stamina spent, hops.
        bool bHopped = false;
        bool bHit = false;
        std::vector<FEnd> Out;
        for (size_t Index = 0; Index < Chasers.size(); ++Index)
        {
            const AVNCreature* Chaser = Chasers[Index];
            bHopped = bHopped || Chaser->NextHopAt > 0.0;
            FEnd End = EndOf("creature " + std::to_string(Index), *Chaser, *Chaser->HealthComp);
            End.Values.insert(End.Values.end(), {static_cast<double>(Chaser->State.Get()), Chaser->NextHopAt, Chaser->NextAttackAt});
            Out.push_back(End);
        }
        for (size_t Index = 0; Index < Players.size(); ++Index)
        {
            const AVNCharacter* Each = Players[Index];
            EXPECT_NE(Each->Mesh->GetSkeletalMesh(), nullptr) << "player " << Index << " has no shipped body";
            bHit = bHit || Each->HealthComp->Current.Get() < Each->HealthComp->Max;
            const UAbilitySystemComponent* Abilities = Each->GetAbilitySystemComponent();
            FEnd End = EndOf("player " + std::to_string(Index), *Each, *Each->HealthComp);
            End.Values.insert(End.Values.end(), {Each->GetVNMovement()->GetStamina(), Each->GetServerStamina(),
                                                 Abilities->GetNumericAttribute(UVNAttributeSet::GetStaminaAttribute())});
            Out.push_back(End);
        }
        EXPECT_TRUE(bHopped) << "no creature hopped the step";
        EXPECT_TRUE(bHit) << "no player was hurt";
        EXPECT_LT(Players[1]->GetVNMovement()->GetStamina(), UVNMovementComponent::GetFullStamina()) << "the sprint spent nothing";
        return Out;
    }
};

class FShippedCreatureRepeatTest : public FCreatureRepeatTest
{
protected:
    FShippedCreatureRepeatTest() { bShippedBodies = true; }
};
} // namespace

TEST_F(FShippedCreatureRepeatTest, ADedicatedServerEndsTheSceneExactlyAsAListenServerThatShowsIt)
{
    std::vector<std::vector<FEnd>> Runs;
    for (const ENetMode Mode : {ENetMode::ListenServer, ENetMode::DedicatedServer})
    {
        StartGame(Mode);
        BuildCorridor();
        Runs.push_back(RunScene());
    }
    ASSERT_EQ(Runs[0].size(), Runs[1].size());
    for (size_t Index = 0; Index < Runs[0].size(); ++Index)
    {
        EXPECT_TRUE(SameBits(Runs[0][Index], Runs[1][Index])) << Show(Runs[0][Index]) << " then " << Show(Runs[1][Index]);
    }
}

TEST_F(FCreatureRepeatTest, TheSameSceneInASecondWorldEndsExactlyAsInTheFirst)
{
    const std::vector<FEnd> First = RunScene();
    Game.reset();
    // An object kept alive across the worlds moves every later object's slot by one.
    UObject* Between = NewObject<UObject>();
    SetUp();
    const std::vector<FEnd> Second = RunScene();
    ASSERT_EQ(First.size(), Second.size());
    for (size_t Index = 0; Index < First.size(); ++Index)
    {
        EXPECT_TRUE(SameBits(First[Index], Second[Index])) << Show(First[Index]) << " then " << Show(Second[Index]);
    }
    Between->DestroyObject();
}
