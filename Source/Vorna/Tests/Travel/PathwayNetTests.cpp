// The same corridor on the server and two clients over the loopback: for many
// seeds, recipes, lengths and party sizes every part matches to the bit.
#include "PathwayTestSupport.h"

#include "Vorna/Travel/VNPathway.h"

#include "Framework/NetTestHarness.h"

#include "World/World.h"

#include "Core/RandomStream.h"

#include <gtest/gtest.h>

namespace
{
AVNPathway* PathwayOf(UWorld* World)
{
    const std::vector<AVNPathway*> Found = World ? World->GetActorsOfClass<AVNPathway>() : std::vector<AVNPathway*>();
    return Found.empty() ? nullptr : Found.front();
}

// A thousand seeds in ten runs of 100, each with its own server and clients (short runs stay
// well inside the per-case time limit on a busy machine).
class FPathwayNetSeeds : public ::testing::TestWithParam<int32>
{
};

TEST_P(FPathwayNetSeeds, EveryMachineBuildsTheSameCorridor)
{
    Vorna::PathwayTest::FPinnedSettings Pinned;
    FNetTestHarnessOptions Options;
    Options.Map = "MainMenu";
    FNetTestHarness Harness(Options);
    ASSERT_TRUE(Harness.IsServerRunning()) << Harness.GetError();
    Harness.AddClient();
    Harness.AddClient();
    ASSERT_TRUE(Harness.StepUntilJoined());
    AVNPathway* Server = Harness.ServerWorld()->SpawnActor<AVNPathway>(FTransform(FVector(0, 0, -200000)));
    ASSERT_TRUE(Harness.StepUntil([&] { return PathwayOf(Harness.ClientWorld(0)) && PathwayOf(Harness.ClientWorld(1)); }));
    const int32 First = GetParam() * 100 + 1;
    FRandomStream Mix(2024 + GetParam());
    for (int32 Seed = First; Seed < First + 100; ++Seed)
    {
        FVNCorridorRequest Request;
        Request.Seed = Seed * 7919;
        Request.TripDistance = Mix.FRand() * 3000.0f;
        Request.OnlyRecipe = Seed % 4 == 0 ? static_cast<uint8>(Seed % 3) : 255;
        if (Seed % 5 == 0)
        {
            Request.RecipeWeights = {Mix.FRand(), Mix.FRand(), Mix.FRand()};
        }
        const float Length = Seed % 50 == 0 ? 300000.0f : Mix.FRand() * 120000.0f;
        Server->BuildCorridor(Length, 1 + Seed % 4, Request);
        const int32 Count = Server->BuildStamp->BuildCount;
        ASSERT_TRUE(Harness.StepUntil([&] {
            return PathwayOf(Harness.ClientWorld(0))->BuildStamp->BuildCount == Count &&
                   PathwayOf(Harness.ClientWorld(1))->BuildStamp->BuildCount == Count;
        }, 30)) << "seed " << Seed;
        const std::string Expected = Vorna::PathwayTest::DescribeParts(*Server);
        ASSERT_EQ(Vorna::PathwayTest::DescribeParts(*PathwayOf(Harness.ClientWorld(0))), Expected) << "seed " << Seed;
        ASSERT_EQ(Vorna::PathwayTest::DescribeParts(*PathwayOf(Harness.ClientWorld(1))), Expected) << "seed " << Seed;
    }
}

INSTANTIATE_TEST_SUITE_P(PathwayNet, FPathwayNetSeeds, ::testing::Range(0, 10));
} // namespace
