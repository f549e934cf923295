// The pathway's materials as the game ships them: the engine ini's preload list
// registers every one, the names the game and its shipped settings use resolve
// to them, and with the shipped settings a corridor stands in its clouds.
#include "Characters/CharacterTestWorld.h"
#include "Settings/SettingsTestSupport.h"

#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNPathway.h"

#include "Render/AnimatedVolumeTexture.h"
#include "Render/Material.h"
#include "Render/MaterialFiles.h"

#include "World/World.h"

#include "Core/ConfigCache.h"
#include "Object/DeveloperSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Written out here because the shipped settings name another material, the pack clouds.
constexpr const char* OwnCloudsPath = "/Game/Pathway/MI_PathwayVolume.MI_PathwayVolume";

// Puts the shipped settings and the preloaded materials in place for each test. Both are shared
// state outside the fixture, so TearDown has to undo them.
class FShippedPathwayMaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shipped settings must be in force before the next line reads CloudMaterial from the
        // defaults.
        Shipped = std::make_unique<FSettingsDefaultsScope>(ShippedGameIni());
        ShippedClouds = GetDefault<UVNPathwaySettings>()->CloudMaterial.ToString();
        Listed = FConfigCache::EngineIni().GetArray(VNMaterialFiles::PreloadSection, "Materials");
        Loaded = VNMaterialFiles::PreloadMaterials(Listed);
    }
    void TearDown() override
    {
        for (const std::string& Path : Listed)
        {
            // Registering null under a path takes the material away again, so later tests do not
            // find it.
            UMaterial::RegisterMaterial(Path, nullptr);
        }
        Shipped.reset();
    }

    std::unique_ptr<FSettingsDefaultsScope> Shipped;
    std::string ShippedClouds;
    std::vector<std::string> Listed;
    int32 Loaded = 0;
};

TEST_F(FShippedPathwayMaterialTest, EveryListedMaterialLoadsAndTheShippedNamesResolve)
{
    // A listed file that fails to load makes the count fall short of the list.
    EXPECT_EQ(Loaded, static_cast<int32>(Listed.size()));
    const UMaterial* Piece = UMaterial::FindMaterial(AVNPathway::PieceMaterialPath);
    ASSERT_NE(Piece, nullptr) << "the laid boxes' material";
    FLinearColor Colour;
    float Glow = -1.0f;
    // Only the presence of the two parameters is checked; their values are free to change.
    EXPECT_TRUE(Piece->GetVectorParameterValue("Colour", Colour));
    EXPECT_TRUE(Piece->GetScalarParameterValue("Glow", Glow));

    const UMaterial* Clouds = UMaterial::FindMaterial(ShippedClouds);
    ASSERT_NE(Clouds, nullptr) << "the shipped CloudMaterial " << ShippedClouds;
    // A volume texture is what tells pack clouds from our own clouds, which must have none. More
    // than one frame means that the drift moves.
    const UAnimatedVolumeTexture* Pack = Clouds->FindVolumeTexture();
    ASSERT_NE(Pack, nullptr) << "pack clouds: the shipped drift";
    EXPECT_GT(Pack->GetNumFrames(), 1);

    const UMaterial* Own = UMaterial::FindMaterial(OwnCloudsPath);
    ASSERT_NE(Own, nullptr) << "our own clouds, for an admin to switch to";
    EXPECT_EQ(Own->FindVolumeTexture(), nullptr);
    float Hollow = 0.0f;
    ASSERT_TRUE(Own->GetScalarParameterValue("Hollow", Hollow));
    // Both ends are excluded, so neither 0 nor 1 passes as a shipped Hollow.
    EXPECT_GT(Hollow, 0.0f);
    EXPECT_LT(Hollow, 1.0f);
}

// Spawns a pathway with no cloud setup of its own, so the clouds can come only from the settings
// and materials that SetUp put in place.
TEST_F(FShippedPathwayMaterialTest, WithTheShippedSettingsACorridorStandsInPackClouds)
{
    UWorld* World = UWorld::CreateWorld("ShippedClouds", ENetMode::Standalone, nullptr);
    World->BeginPlay();
    AVNPathway* Built = World->SpawnActor<AVNPathway>(FTransform(FVector(0.0, 0.0, -20000.0)));
    Built->BuildFromSize(FVector(6000.0, 600.0, 500.0));
    // These are EXPECT and not ASSERT checks, so a failure still reaches DestroyWorld below.
    EXPECT_TRUE(Built->HasPackClouds());
    EXPECT_FALSE(Built->GetCloudPivots().empty());
    World->DestroyWorld();
}
} // namespace
