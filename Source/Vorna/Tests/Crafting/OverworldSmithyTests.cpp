// The smithies shipped in Overworld: a tier-1 forge and one with a tier-2 furnace and
// anvil, so that every shipped pattern can be made in every shipped metal somewhere.
#include "ForgeTestSupport.h"

#include "Vorna/Crafting/VNSmithy.h"

#include "Framework/MapLoader.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(OverworldSmithies, EveryShippedPatternAndMetalCanBeForgedAtOneOfThem)
{
    FShippedForging Forging;
    UWorld* World = UWorld::CreateWorld("Overworld", ENetMode::Standalone, nullptr);
    std::string GameMode;
    std::string Error;
    ASSERT_TRUE(VNMaps::LoadMapIntoWorld(*World, "Overworld", GameMode, Error)) << Error;
    const std::vector<AVNSmithy*> Smithies = World->GetActorsOfClass<AVNSmithy>();
    ASSERT_GE(Smithies.size(), 2u);
    EXPECT_TRUE(std::any_of(Smithies.begin(), Smithies.end(), [](const AVNSmithy* S) { return S->FurnaceTier == 1 && S->AnvilTier == 1; }));
    for (const FVNForgePattern& Pattern : Forging.Settings().Patterns)
    {
        for (const FVNForgeMaterial& Metal : Forging.Settings().Materials)
        {
            EXPECT_TRUE(std::any_of(Smithies.begin(), Smithies.end(), [&](const AVNSmithy* S) {
                return S->FurnaceTier >= Metal.FurnaceTier && S->AnvilTier >= Pattern.AnvilTier;
            })) << Pattern.Id.ToString() << " in " << Metal.Id.ToString();
        }
    }
    World->DestroyWorld();
}
