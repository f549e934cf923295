// The piece material of laid-out boxes: each kind shines by its own rule, the
// plain corridor's boxes keep the tinted box material, and without the content
// every box keeps its tint.
#include "PathwayTestSupport.h"

#include "Vorna/Settings/VNCorridorRecipe.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Travel/VNPathway.h"

#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMeshComponent.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Both glow settings are pinned per test because the expected numbers are worked out from them:
// floors 0.5, pits 2 x 0.5 = 1.0, edge strips 1.0, rift bars 0.12 x 1.0. Pinned is a member, so
// its constructor has run before SetUp and its destructor runs after TearDown; the glows saved
// here are the ones it left, and they go back before it restores its own.
class FPathwayPieceMaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are one shared default object, not a copy, so a value left behind would
        // carry into later tests in the same process.
        UVNGenerationSettings* Generation = GetMutableDefault<UVNGenerationSettings>();
        SavedFloorGlow = Generation->FloorGlow;
        SavedEdgeGlow = Generation->EdgeGlow;
        Generation->FloorGlow = 0.5f;
        Generation->EdgeGlow = 1.0f;
        World = UWorld::CreateWorld("PieceMaterialTest", ENetMode::DedicatedServer, nullptr);
        World->BeginPlay();
    }
    void TearDown() override
    {
        // The registry is keyed by path and outlives the test, so the piece material has to be
        // taken out again. TearDown also runs after a failed ASSERT, which keeps a failure here
        // from spilling into other tests.
        UMaterial::RegisterMaterial(AVNPathway::PieceMaterialPath, nullptr);
        GetMutableDefault<UVNGenerationSettings>()->FloorGlow = SavedFloorGlow;
        GetMutableDefault<UVNGenerationSettings>()->EdgeGlow = SavedEdgeGlow;
        World->DestroyWorld();
    }
    // Each call spawns a fresh pathway in the same world and leaves earlier ones standing, so a
    // build is not affected by what another pathway laid. The non-zero seed and trip distance ask
    // for a planned corridor, and OnlyModule holds it to the one module under test.
    AVNPathway* Build(EVNModule Module)
    {
        AVNPathway* Pathway = World->SpawnActor<AVNPathway>(FTransform(FVector(0, 0, 0)));
        FVNCorridorRequest Request;
        Request.Seed = 23;
        Request.TripDistance = 800.0f;
        Request.OnlyModule = static_cast<uint8>(Module);
        Pathway->BuildCorridor(15000.0f, 1, Request);
        return Pathway;
    }
    static bool HasTag(const UStaticMeshComponent* Box, FName Tag)
    {
        return std::find(Box->ComponentTags.begin(), Box->ComponentTags.end(), Tag) != Box->ComponentTags.end();
    }

    Vorna::PathwayTest::FPinnedSettings Pinned;
    float SavedFloorGlow = 0.0f;
    float SavedEdgeGlow = 0.0f;
    UWorld* World = nullptr;
};

// Boxes are picked out by the parent of their material and then sorted into kinds, each with its
// own expected glow. The order of the branches matters: rift bars and climbable walls are
// recognised before collision is looked at, so one without collision is not judged as an edge
// strip.
TEST_F(FPathwayPieceMaterialTest, LaidBoxesShineByKindAndThePlainBoxesKeepTheirTint)
{
    UMaterial* Piece = NewObject<UMaterial>();
    UMaterial::RegisterMaterial(AVNPathway::PieceMaterialPath, Piece);
    bool bSawRift = false;
    bool bSawClimb = false;
    bool bSawStrip = false;
    // A shaft down is paired with one up, whose far wall is climbable.
    for (EVNModule Module : {EVNModule::FloatingStones, EVNModule::LowRift, EVNModule::ShaftDown})
    {
        AVNPathway* Pathway = Build(Module);
        int32 Laid = 0;
        for (UActorComponent* Part : Pathway->GetParts())
        {
            auto* Box = Cast<UStaticMeshComponent>(Part);
            const auto* Look = Box ? Cast<UMaterialInstanceDynamic>(Box->GetMaterial(0)) : nullptr;
            // Lights and other parts give a null Look, and boxes of the plain corridor have
            // another parent. Both are passed over, because only boxes made from Piece carry the
            // parameters read below.
            if (!Look || Look->GetParent() != Piece)
            {
                continue;
            }
            ++Laid;
            float Glow = -1.0f;
            FLinearColor Colour;
            // Glow starts at -1, a value no branch accepts, and both parameters must be present on
            // the instance, so a missing one fails here and not as a puzzling number further down.
            ASSERT_TRUE(Look->GetScalarParameterValue("Glow", Glow) && Look->GetVectorParameterValue("Colour", Colour));
            if (std::find(Pathway->RiftBars.begin(), Pathway->RiftBars.end(), Box) != Pathway->RiftBars.end())
            {
                bSawRift = true;
                EXPECT_FLOAT_EQ(Glow, 0.12f) << "a rift bar: 0.12 of the edge glow";
            }
            else if (HasTag(Box, AVNPathway::ClimbableTag))
            {
                bSawClimb = true;
                EXPECT_FLOAT_EQ(Glow, 0.0f) << "a climbable wall";
            }
            else if (Box->GetCollisionEnabled() == ECollisionEnabled::NoCollision && !Pathway->GetPlan().Pieces.empty() &&
                     std::find(Pathway->TileMeshes.begin(), Pathway->TileMeshes.end(), Box) == Pathway->TileMeshes.end())
            {
                // Tiles were ruled out by the condition above, so a tile without collision falls
                // through to the general branch and isn't held to the edge glow.
                bSawStrip = true;
                EXPECT_FLOAT_EQ(Glow, 1.0f) << "an edge strip or rest marker: the edge glow";
            }
            else
            {
                // Exact comparison works because 0, 0.5 and 1 have exact float values and doubling
                // 0.5 gives exactly 1.
                EXPECT_TRUE(Glow == 0.5f || Glow == 1.0f || Glow == 0.0f) << Box->GetName() << " glows " << Glow;
            }
        }
        // Without this count, a module whose boxes all kept the tint would skip every check in the
        // loop and still pass.
        EXPECT_GT(Laid, 0) << static_cast<int>(Module);
        // The plain corridor's ceiling keeps the tinted box material.
        const auto* Ceiling = Cast<UMaterialInstanceDynamic>(Cast<UStaticMeshComponent>(Pathway->GetParts()[0])->GetMaterial(0));
        ASSERT_NE(Ceiling, nullptr);
        EXPECT_EQ(Ceiling->GetParent(), UMaterial::GetBasicShapeMaterial());
    }
    // The three flags gather over all modules and are checked once at the end, since no single
    // module has to lay every kind. They prove that each special branch was really reached.
    EXPECT_TRUE(bSawRift) << "a rift bar met";
    EXPECT_TRUE(bSawClimb) << "a climbable wall met";
    EXPECT_TRUE(bSawStrip) << "an edge strip met";
}

TEST_F(FPathwayPieceMaterialTest, PitFloorsGlowTwiceTheFloorsAndWithoutTheMaterialBoxesKeepTheirTint)
{
    UMaterial* Piece = NewObject<UMaterial>();
    UMaterial::RegisterMaterial(AVNPathway::PieceMaterialPath, Piece);
    AVNPathway* Stones = Build(EVNModule::FloatingStones);
    std::vector<float> Glows;
    for (UActorComponent* Part : Stones->GetParts())
    {
        const auto* Box = Cast<UStaticMeshComponent>(Part);
        const auto* Look = Box ? Cast<UMaterialInstanceDynamic>(Box->GetMaterial(0)) : nullptr;
        float Glow = -1.0f;
        // The tests run left to right: the null check protects the parent lookup, and the glow is
        // read only from instances of the piece material.
        if (Look && Look->GetParent() == Piece && Look->GetScalarParameterValue("Glow", Glow))
        {
            Glows.push_back(Glow);
        }
    }
    EXPECT_NE(std::find(Glows.begin(), Glows.end(), 1.0f), Glows.end()) << "a pit box: twice the floor glow of 0.5";
    EXPECT_NE(std::find(Glows.begin(), Glows.end(), 0.5f), Glows.end()) << "a stone or floor";

    // The material must be gone before the second build, which then has nothing to find at that
    // path. A new pathway is spawned for it, so no box from the first build is looked at.
    UMaterial::RegisterMaterial(AVNPathway::PieceMaterialPath, nullptr);
    AVNPathway* Plain = Build(EVNModule::FloatingStones);
    for (UActorComponent* Part : Plain->GetParts())
    {
        if (const auto* Box = Cast<UStaticMeshComponent>(Part))
        {
            const auto* Look = Cast<UMaterialInstanceDynamic>(Box->GetMaterial(0));
            ASSERT_NE(Look, nullptr) << Box->GetName();
            FLinearColor Tint;
            // The tinted box material spells its parameter "Color" while the piece material uses
            // "Colour", so finding this name shows which of the two the box was given. Only its
            // presence is checked, not the tint itself.
            EXPECT_TRUE(Look->GetVectorParameterValue("Color", Tint)) << Box->GetName();
        }
    }
}
} // namespace
