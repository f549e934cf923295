// The same creature scene run twice in one process, each time in a world of its
// own, ends with every creature and player where the first run left them, bit
// for bit: nothing a creature decides by may come from the process (object
// slots and name counters that the first world used) or outlive its world. And
// what a dedicated server leaves out (the creatures' lights, tints and clips of
// their shipped models) changes nothing: it ends the scene as a listen server does.
#include "CreatureTestWorld.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNCreatureSettings.h"

#include "World/World.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
struct FPlaced
{
    FVector Location;
    FQuat Rotation;
};

bool SameBits(const FPlaced& A, const FPlaced& B)
{
    const double Left[7] = {A.Location.X, A.Location.Y, A.Location.Z, A.Rotation.X, A.Rotation.Y, A.Rotation.Z, A.Rotation.W};
    const double Right[7] = {B.Location.X, B.Location.Y, B.Location.Z, B.Rotation.X, B.Rotation.Y, B.Rotation.Z, B.Rotation.W};
    return std::memcmp(Left, Right, sizeof(Left)) == 0;
}

class FCreatureRepeatTest : public FCreatureTest
{
protected:
    // Four players walking circles, two creatures of every kind chasing them, six seconds:
    // where each creature, then each player, stands at the end.
    std::vector<FPlaced> RunScene()
    {
        std::vector<AVNCharacter*> Players{Player};
        for (const double Y : {-300.0, 300.0, 0.0})
        {
            Players.push_back(SpawnCharacter(FVector(Players.size() * 600.0, Y, 0.0)));
        }
        for (AVNCharacter* Each : Players)
        {
            Each->HealthComp->SetMax(1.0e9f);
        }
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
        std::vector<FPlaced> Out;
        for (const AVNCreature* Chaser : Chasers)
        {
            Out.push_back({Chaser->GetActorLocation(), Chaser->GetActorQuat()});
        }
        for (const AVNCharacter* Each : Players)
        {
            Out.push_back({Each->GetActorLocation(), Each->GetActorQuat()});
        }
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
    std::vector<std::vector<FPlaced>> Runs;
    for (const ENetMode Mode : {ENetMode::ListenServer, ENetMode::DedicatedServer})
    {
        StartGame(Mode);
        BuildCorridor();
        Runs.push_back(RunScene());
    }
    ASSERT_EQ(Runs[0].size(), Runs[1].size());
    for (size_t Index = 0; Index < Runs[0].size(); ++Index)
    {
        EXPECT_TRUE(SameBits(Runs[0][Index], Runs[1][Index]))
            << "actor " << Index << ": " << Runs[0][Index].Location.ToString() << " then " << Runs[1][Index].Location.ToString();
    }
}

TEST_F(FCreatureRepeatTest, TheSameSceneInASecondWorldEndsExactlyAsInTheFirst)
{
    const std::vector<FPlaced> First = RunScene();
    Game.reset();
    // An object kept alive across the worlds moves every later object's slot by one.
    UObject* Between = NewObject<UObject>();
    SetUp();
    const std::vector<FPlaced> Second = RunScene();
    ASSERT_EQ(First.size(), Second.size());
    for (size_t Index = 0; Index < First.size(); ++Index)
    {
        EXPECT_TRUE(SameBits(First[Index], Second[Index]))
            << "actor " << Index << ": " << First[Index].Location.ToString() << " then " << Second[Index].Location.ToString();
    }
    Between->DestroyObject();
}
