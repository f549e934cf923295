// The trip soak: eight players on the loopback at 200 ms +- 50, 20 % loss and
// 10 % duplication take trips from Stonegate to Old Mill one after another,
// with creatures and barriers, each trip ending by arrival, abort or death.
// Every client's corridor must match the server's part for part while it
// stands; afterwards no trip, pathway, barrier, creature or missile is left on
// any machine, and the process's memory stays flat after the warm-up.
// It runs only with VORNA_SOAK_SECONDS set (see the README); the quick run skips it.
#include "Characters/CharacterTestWorld.h"
#include "Characters/GameLoopbackSetup.h"
#include "PathwayTestSupport.h"

#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Creatures/VNMissile.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Travel/VNBarrier.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Framework/NetTestHarness.h"
#include "Framework/PlayerController.h"

#include "Core/NetworkVersion.h"
#include "Core/RandomStream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace
{
constexpr int32 Players = 8;

// Resident memory of this process, MB (0 where /proc is missing).
double ResidentMegabytes()
{
    std::ifstream Statm("/proc/self/statm");
    long Pages = 0;
    long Resident = 0;
    Statm >> Pages >> Resident;
    return static_cast<double>(Resident) * 4096.0 / (1024.0 * 1024.0);
}

template <class T>
size_t CountOf(UWorld* World)
{
    return World ? World->GetActorsOfClass<T>().size() : 0;
}

// Each player's next move: when its trip ends and how, and when it goes again.
struct FPlayerPlan
{
    double NextAt = 0.0;
    EVNTripEnd End = EVNTripEnd::Arrived;
};

class FTripSoak
{
public:
    explicit FTripSoak(FNetTestHarness& InHarness) : Harness(InHarness), Plans(Players) {}

    ACharacter* Server(int32 Player) const
    {
        APlayerController* Controller = Harness.ServerControllerOf(Player);
        return Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
    }

    // One frame of every player's script at world time Now.
    void Act(double Now, bool bStartTrips)
    {
        UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(Harness.ServerWorld());
        for (int32 Player = 0; Player < Players; ++Player)
        {
            ACharacter* Character = Server(Player);
            FPlayerPlan& Plan = Plans[static_cast<size_t>(Player)];
            if (!Character || Now < Plan.NextAt)
            {
                continue;
            }
            if (Travel->IsTravelling(Character))
            {
                Leave(*Travel, Character, Plan.End);
                Plan.NextAt = Now + 1.0 + Random.FRand() * 2.0;
            }
            else if (bStartTrips)
            {
                Start(*Travel, Character, Player);
                Plan.NextAt = Now + 4.0 + Random.FRand() * 12.0;
                const float Roll = Random.FRand();
                Plan.End = Roll < 0.5f ? EVNTripEnd::Arrived : (Roll < 0.8f ? EVNTripEnd::Aborted : EVNTripEnd::Died);
            }
        }
    }

    // Every corridor a client has finished building matches the server's, part for part.
    void CompareCorridors()
    {
        for (AVNPathway* Original : Harness.ServerWorld()->GetActorsOfClass<AVNPathway>())
        {
            const std::string Expected = Vorna::PathwayTest::DescribeParts(*Original);
            for (int32 Client = 0; Client < Players; ++Client)
            {
                for (AVNPathway* Copy : Harness.ClientWorld(Client)->GetActorsOfClass<AVNPathway>())
                {
                    if (Copy->GetActorLocation().Equals(Original->GetActorLocation(), 1.0) &&
                        Copy->BuildStamp->BuildCount == Original->BuildStamp->BuildCount && Copy->GetBuiltLength() > 0.0f)
                    {
                        ++Compared;
                        Mismatched += Vorna::PathwayTest::DescribeParts(*Copy) == Expected ? 0 : 1;
                    }
                }
            }
        }
    }

    int32 TripsStarted = 0;
    int32 Compared = 0;
    int32 Mismatched = 0;

private:
    void Start(UVNTravelSubsystem& Travel, ACharacter* Character, int32 Player)
    {
        AVNGateway* From = UVNTravelSubsystem::FindGatewayByName(Harness.ServerWorld(), "Stonegate");
        AVNGateway* To = UVNTravelSubsystem::FindGatewayByName(Harness.ServerWorld(), "Old Mill");
        Character->TeleportTo(From->ExitPoint() + FVector(0.0, Player * 120.0 - 420.0, 120.0), FRotator());
        std::string Why;
        TripsStarted += Travel.TryStartTrip(Character, From, &Why, To) ? 1 : 0;
    }

    void Leave(UVNTravelSubsystem& Travel, ACharacter* Character, EVNTripEnd End)
    {
        const AVNPathway* Pathway = Travel.FindTrip(Character);
        if (End != EVNTripEnd::Arrived || !Pathway)
        {
            Travel.DropOut(Character, End);
            return;
        }
        Character->TeleportTo(Pathway->GetActorTransform().TransformPosition(FVector(Pathway->GetBuiltLength() - 80.0, 0.0, 150.0)),
                              FRotator());
    }

    FNetTestHarness& Harness;
    std::vector<FPlayerPlan> Plans;
    FRandomStream Random{2026};
};
} // namespace

TEST(TripSoak, EightPlayersTravelOverABadNetworkAndLeaveNothingBehind)
{
    const char* Asked = std::getenv("VORNA_SOAK_SECONDS");
    if (!Asked || std::atof(Asked) <= 0.0)
    {
        GTEST_SKIP() << "a soak: set VORNA_SOAK_SECONDS (600 for the full run)";
    }
    const double Seconds = std::clamp(std::atof(Asked), 10.0, 7200.0);
    const std::unique_ptr<FSettingsDefaultsScope> Scope = StartLoopbackGameSettings();
    Vorna::PathwayTest::FPinnedSettings Pinned;
    UVNGatewaySettings* Gateways = GetMutableDefault<UVNGatewaySettings>();
    Gateways->bDiscovery = false;
    Gateways->UseCooldown = 0.5f;
    Gateways->AbortCooldown = 0.5f;
    Gateways->DeathCooldown = 0.5f;
    FNetTestHarnessOptions Options = WorldGameHarnessOptions();
    Options.Conditions.LatencySeconds = 0.15;
    Options.Conditions.JitterSeconds = 0.1;
    Options.Conditions.LossChance = 0.2f;
    Options.Conditions.DuplicateChance = 0.1f;
    Options.Conditions.Seed = 21;
    FNetTestHarness Harness(Options);
    ASSERT_TRUE(Harness.IsServerRunning()) << Harness.GetError();
    for (int32 Player = 0; Player < Players; ++Player)
    {
        Harness.AddClient("?Name=Soak" + std::to_string(Player));
    }
    ASSERT_TRUE(Harness.StepUntilJoined(3000));
    FTripSoak Soak(Harness);
    ASSERT_TRUE(Harness.StepUntil([&] {
        for (int32 Player = 0; Player < Players; ++Player)
        {
            if (!Soak.Server(Player))
            {
                return false;
            }
        }
        return true;
    }, 3000));

    const double Delta = Harness.GetFixedDelta();
    const int64 Frames = static_cast<int64>(Seconds / Delta);
    double WarmMemory = 0.0;
    for (int64 Frame = 0; Frame < Frames; ++Frame)
    {
        Soak.Act(static_cast<double>(Frame) * Delta, true);
        Harness.Step();
        if (Frame % 150 == 0)
        {
            Soak.CompareCorridors();
        }
        if (Frame == Frames / 4)
        {
            WarmMemory = ResidentMegabytes();
        }
    }
    // Everyone leaves the trips still open, then the network settles.
    for (int64 Frame = 0; Frame < static_cast<int64>(30.0 / Delta); ++Frame)
    {
        Soak.Act(Seconds + static_cast<double>(Frame) * Delta, false);
        Harness.Step();
    }
    const double EndMemory = ResidentMegabytes();
    std::printf("trip soak: %.0f s, %d trips, %d corridor copies compared, %d differed, memory %.1f MB after the warm-up, "
                "%.1f MB at the end\n",
                Seconds, Soak.TripsStarted, Soak.Compared, Soak.Mismatched, WarmMemory, EndMemory);

    EXPECT_GT(Soak.TripsStarted, Players);
    EXPECT_GT(Soak.Compared, 0);
    EXPECT_EQ(Soak.Mismatched, 0);
    EXPECT_TRUE(UVNTravelSubsystem::Get(Harness.ServerWorld())->GetTrips().empty());
    std::vector<UWorld*> Worlds = {Harness.ServerWorld()};
    for (int32 Client = 0; Client < Players; ++Client)
    {
        Worlds.push_back(Harness.ClientWorld(Client));
    }
    for (size_t Index = 0; Index < Worlds.size(); ++Index)
    {
        SCOPED_TRACE(Index == 0 ? std::string("server") : "client " + std::to_string(Index - 1));
        EXPECT_EQ(CountOf<AVNPathway>(Worlds[Index]), 0u);
        EXPECT_EQ(CountOf<AVNBarrier>(Worlds[Index]), 0u);
        EXPECT_EQ(CountOf<AVNCreature>(Worlds[Index]), 0u);
        EXPECT_EQ(CountOf<AVNMissile>(Worlds[Index]), 0u);
    }
    // Flat: what the warm-up took stays, a leak would grow with every trip.
    EXPECT_LT(EndMemory - WarmMemory, 64.0) << "memory grew through the soak";
    FNetworkVersion::ResetForTests();
}
