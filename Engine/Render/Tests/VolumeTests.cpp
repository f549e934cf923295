// Cloud volumes before the GPU: the pack file format (what it refuses), frame playback, and what a frame gathers of volumes and of
// lighting channels.
#include "Render/AnimatedVolumeTexture.h"
#include "Render/HeterogeneousVolumeComponent.h"
#include "Render/LightComponents.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/RenderActors.h"
#include "Render/SceneGather.h"
#include "Render/SceneView.h"
#include "Render/StaticMeshComponent.h"
#include "Render/VolumePackFormat.h"

#include "World/World.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

namespace
{
// Three different sizes make swapped axes show up. A frame has 3 * 4 * 2 = 24 voxels; since 7 and
// 256 share no factor, I * 7 stays distinct after wrapping to a byte for up to 256 voxels, so a
// voxel out of place is noticed too.
FVolumePack SmallPack(uint32_t Frames = 2)
{
    FVolumePack Pack;
    Pack.SizeX = 3;
    Pack.SizeY = 4;
    Pack.SizeZ = 2;
    Pack.Frames = Frames;
    Pack.Translation = {1.0f, -2.0f, 0.5f};
    Pack.Rotation = {0.0f, 90.0f, 0.0f};
    Pack.Scale = {2.0f, 2.0f, 3.0f};
    for (uint32_t I = 0; I < Pack.VoxelsPerFrame() * Frames; ++I)
    {
        Pack.Voxels.push_back(static_cast<uint8_t>(I * 7));
    }
    return Pack;
}

// Overwrites four bytes, lowest first, whatever the host's byte order: 257 becomes 01 01 00 00.
// The string does not grow, so At + 4 must lie within it.
void PutU32(std::string& Bytes, size_t At, uint32_t Value)
{
    for (int I = 0; I < 4; ++I)
    {
        Bytes[At + static_cast<size_t>(I)] = static_cast<char>((Value >> (8 * I)) & 0xFFu);
    }
}

void PutF32(std::string& Bytes, size_t At, float Value)
{
    uint32_t Bits = 0;
    // Copies the bits unchanged, so NaN and infinity reach the file as they are.
    std::memcpy(&Bits, &Value, sizeof(Bits));
    PutU32(Bytes, At, Bits);
}

TEST(VolumePack, ReadsBackWhatItWrites)
{
    const FVolumePack Written = SmallPack();
    FVolumePack Read;
    std::string Error;
    ASSERT_TRUE(VNVolumePack::Parse(VNVolumePack::Encode(Written), Read, Error)) << Error;
    EXPECT_EQ(Read.SizeX, 3u);
    EXPECT_EQ(Read.SizeY, 4u);
    EXPECT_EQ(Read.SizeZ, 2u);
    EXPECT_EQ(Read.Frames, 2u);
    EXPECT_EQ(Read.Translation, Written.Translation);
    EXPECT_EQ(Read.Rotation, Written.Rotation);
    EXPECT_EQ(Read.Scale, Written.Scale);
    EXPECT_EQ(Read.Voxels, Written.Voxels);
}

TEST(VolumePack, RefusesFilesThatAreShortLongOversizedOrNotFinite)
{
    const std::string Good = VNVolumePack::Encode(SmallPack());
    struct FCase
    {
        const char* Why;
        std::string Bytes;
    };
    // Works on a copy of the good pack, so each case carries its own edit and none from the cases
    // before it.
    const auto Edited = [&Good](auto Edit) {
        std::string Bytes = Good;
        Edit(Bytes);
        return Bytes;
    };
    // The edits rely on the header's layout: the sizes at bytes 8, 12 and 16, the frame count at
    // 20, then three floats each for translation from 24, rotation from 36 and scale from 48.
    // Bytes 40 and 52 are thus the second rotation and scale values. A change to the format has to
    // move these offsets too.
    const FCase Cases[] = {
        {"empty", std::string()},
        {"another file's header", Edited([](std::string& B) { B[0] = 'X'; })},
        {"cut inside the header", Good.substr(0, 30)},
        {"a voxel short", Good.substr(0, Good.size() - 1)},
        {"a voxel too many", Good + "x"},
        {"no voxels along X", Edited([](std::string& B) { PutU32(B, 8, 0); })},
        {"257 voxels along Y", Edited([](std::string& B) { PutU32(B, 12, 257); })},
        {"a size that would wrap 32 bits", Edited([](std::string& B) { PutU32(B, 16, 0xFFFFFFFFu); })},
        {"no frames", Edited([](std::string& B) { PutU32(B, 20, 0); })},
        {"256 x 256 x 256 x 8 is over 64 MiB", Edited([](std::string& B) {
             // Each side is 256, one below the refused 257, so it is the product that is too
             // large: 256 * 256 * 256 * 8 bytes are 128 MiB.
             PutU32(B, 8, 256);
             PutU32(B, 12, 256);
             PutU32(B, 16, 256);
             PutU32(B, 20, 8);
         })},
        {"a translation that is not a number", Edited([](std::string& B) { PutF32(B, 24, std::numeric_limits<float>::quiet_NaN()); })},
        {"an infinite turn", Edited([](std::string& B) { PutF32(B, 40, std::numeric_limits<float>::infinity()); })},
        {"a zero scale", Edited([](std::string& B) { PutF32(B, 48, 0.0f); })},
        {"a negative scale", Edited([](std::string& B) { PutF32(B, 52, -1.0f); })},
    };
    for (const FCase& Case : Cases)
    {
        FVolumePack Out;
        // A marker that none of the packs contains; if it survives, the failed parse did not write
        // this field.
        Out.SizeX = 99;
        std::string Error;
        EXPECT_FALSE(VNVolumePack::Parse(Case.Bytes, Out, Error)) << Case.Why;
        EXPECT_FALSE(Error.empty()) << Case.Why;
        EXPECT_EQ(Out.SizeX, 99u) << "left untouched: " << Case.Why;
    }
}

TEST(HeterogeneousVolume, PlaysItsFramesInALoopOrHoldsTheLast)
{
    struct FCase
    {
        const char* Why;
        bool bPlaying;
        bool bLooping;
        float Start;
        float End;
        float Rate;
        double Seconds;
        int32 Frames;
        int32 Expected;
    };
    // Both ends belong to the span. 0 to 7 has 8 frames, so 0.45 s * 20 = 9 wraps to 1. 2 to 4 has
    // 3 frames, so 0.45 s * 10 = 4.5 wraps to 1.5 and shows frame 2 + 1 = 3. Fractions are
    // dropped: 0.26 s * 20 = 5.2 shows 5.
    const FCase Cases[] = {
        {"stopped shows its frame", false, true, 0, 7, 20, 3.0, 8, 2},
        {"first frame at the start", true, true, 0, 7, 20, 0.0, 8, 0},
        {"20 a second", true, true, 0, 7, 20, 0.26, 8, 5},
        {"loops past the end", true, true, 0, 7, 20, 0.45, 8, 1},
        {"loops within its span", true, true, 2, 4, 10, 0.45, 8, 3},
        {"held at the end without looping", true, false, 0, 7, 20, 9.0, 8, 7},
        {"an end beyond the texture's frames is its last", true, false, 0, 40, 20, 9.0, 8, 7},
        {"no rate holds the start", true, true, 3, 7, 0, 9.0, 8, 3},
        {"a time that is not a number holds the start", true, true, 1, 7, 20, std::numeric_limits<double>::quiet_NaN(), 8, 1},
        {"a texture without frames", true, true, 0, 7, 20, 1.0, 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        auto* Volume = NewObject<UHeterogeneousVolumeComponent>();
        Volume->bPlaying = Case.bPlaying;
        Volume->bLooping = Case.bLooping;
        Volume->StartFrame = Case.Start;
        Volume->EndFrame = Case.End;
        Volume->FrameRate = Case.Rate;
        // No playing case expects 2, so this value can only show up where playback is stopped.
        Volume->Frame = 2.0f;
        EXPECT_EQ(Volume->GetFrameAt(Case.Seconds, Case.Frames), Case.Expected) << Case.Why;
        Volume->DestroyObject();
    }
}

TEST(HeterogeneousVolume, KeepsItsResolutionBoundedAndNeverCollides)
{
    auto* Volume = NewObject<UHeterogeneousVolumeComponent>();
    EXPECT_EQ(Volume->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    Volume->SetVolumeResolution(FIntVector(0, -5, 100000));
    // Each axis is held to 1 to 512 on its own: 0 and -5 rise to 1, 100000 drops to 512.
    EXPECT_EQ(Volume->GetVolumeResolution(), FIntVector(1, 1, 512));
    Volume->SetMaxDrawDistance(-3.0f);
    // A negative distance becomes 0, which the gathering treats as no limit.
    EXPECT_FLOAT_EQ(Volume->GetMaxDrawDistance(), 0.0f);
    Volume->DestroyObject();
}

// Gives each test a world with one actor at the origin to hang components on. Tests add
// components, then call Gather and look at the draw items it returns.
class FVolumeGatherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Game = FTestGame::Builder("VolumeGatherMap").Build();
        World = Game->GetWorld();
        Holder = World->SpawnActor<AActor>(FTransform(FVector(0, 0, 0)));
        Holder->SetRootComponent(NewObject<USceneComponent>(Holder, nullptr, "Root"));
        Holder->GetRootComponent()->RegisterComponent();
    }
    void TearDown() override { Game.reset(); }

    // Where is relative to the holder's root; with the holder at the origin it is the world
    // position as well. A null Material is allowed and makes a volume that the gathering skips.
    UHeterogeneousVolumeComponent* AddVolume(const FVector& Where, UMaterialInterface* Material)
    {
        auto* Volume = NewObject<UHeterogeneousVolumeComponent>(Holder);
        Volume->SetupAttachment(Holder->GetRootComponent());
        Volume->SetRelativeLocation(Where);
        Volume->SetMaterial(0, Material);
        Volume->RegisterComponent();
        return Volume;
    }
    // Fills a new scene on each call, so a test can change a component and gather again without
    // leftovers from the first result.
    FRenderScene Gather()
    {
        FRenderScene Scene;
        VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 320, 180), Scene);
        return Scene;
    }

    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    AActor* Holder = nullptr;
};

TEST_F(FVolumeGatherTest, OwnVolumesCarryTheirScalarsAndPacksTheirTextureFrame)
{
    UMaterial* Own = NewObject<UMaterial>();
    // Set on the parent only, while the next two values are set on the instance, so the gathered
    // item has to combine both.
    Own->Defaults.SetScalar(FName("Hollow"), 0.3f);
    UMaterialInstanceDynamic* Look = UMaterialInstanceDynamic::Create(Own, Holder);
    Look->SetScalarParameterValue(FName("LengthM"), 20.0f);
    Look->SetScalarParameterValue(FName("Ground"), 0.0f);
    UHeterogeneousVolumeComponent* Mine = AddVolume(FVector(1000, 0, 0), Look);
    Mine->SetVolumeResolution(FIntVector(10, 20, 30));
    Mine->SetLightingChannels(false, false, true);

    UAnimatedVolumeTexture* Texture = NewObject<UAnimatedVolumeTexture>();
    Texture->SetPack(SmallPack(4));
    UMaterial* Pack = NewObject<UMaterial>();
    // A texture parameter that holds null must be passed over and must not turn the material into
    // one without a pack.
    Pack->Defaults.SetVolumeTexture(FName("Empty"), nullptr);
    Pack->Defaults.SetVolumeTexture(FName("Drift"), Texture);
    UHeterogeneousVolumeComponent* Played = AddVolume(FVector(2000, 0, 0), Pack);
    Played->bPlaying = true;
    Played->bLooping = true;
    Played->EndFrame = 3.0f;
    Played->FrameRate = 2.0f;
    // Moves the world's clock on, so that playback has a time to work from; at 1 s and 2 frames a
    // second the frame would be 2.
    World->Tick(1.0f);

    const FRenderScene Scene = Gather();
    ASSERT_EQ(Scene.Volumes.size(), 2u);
    const FVolumeDrawItem& A = Scene.Volumes[0];
    EXPECT_EQ(A.Texture, nullptr);
    EXPECT_EQ(A.Resolution, FIntVector(10, 20, 30));
    EXPECT_FLOAT_EQ(A.LengthM, 20.0f);
    EXPECT_FLOAT_EQ(A.Hollow, 0.3f) << "from the parent";
    EXPECT_FLOAT_EQ(A.Ground, 0.0f);
    // Channels are packed as bits, the first being 1, the second 2 and the third 4; only the third
    // is on here.
    EXPECT_EQ(A.LightingChannels, 4);
    const FVolumeDrawItem& B = Scene.Volumes[1];
    EXPECT_EQ(B.Texture, Texture) << "the first parameter with a texture";
    EXPECT_EQ(B.Resolution, FIntVector(3, 4, 2)) << "a pack is as large as its texture";
    // Compared with GetFrameAt at the world's own time, so the test checks that the gathering
    // passes on the right clock and the texture's 4 frames.
    EXPECT_EQ(B.Frame, Played->GetFrameAt(World->GetTimeSeconds(), 4));
    EXPECT_EQ(B.FrameTransform.GetScale3D(), FVector(2.0, 2.0, 3.0));
    EXPECT_FLOAT_EQ(B.Ground, 1.0f) << "a cloud floor unless the material says otherwise";
}

TEST_F(FVolumeGatherTest, VolumesBeyondTheirDrawDistanceOrWithoutAMaterialAreLeftOut)
{
    UMaterial* Own = NewObject<UMaterial>();
    UHeterogeneousVolumeComponent* Near = AddVolume(FVector(900, 0, 0), Own);
    UHeterogeneousVolumeComponent* Far = AddVolume(FVector(5000, 0, 0), Own);
    // Nearest of all and given no distance limit by this test, so only the missing material can
    // keep it out.
    AddVolume(FVector(500, 0, 0), nullptr);
    // Its box starts 600 cm away but its middle lies 1100 cm away.
    UHeterogeneousVolumeComponent* Long = AddVolume(FVector(600, 0, 0), Own);
    // 500 voxels at a scale of 2 make the box 1000 cm long, from 600 to 1600, with its middle at
    // 1100. Against the limit of 1000 it is left out, which shows that the middle counts and not
    // the near side.
    Long->SetVolumeResolution(FIntVector(500, 1, 1));
    Long->SetRelativeScale3D(FVector(2, 1, 1));
    for (UHeterogeneousVolumeComponent* Volume : {Near, Far, Long})
    {
        Volume->SetMaxDrawDistance(1000.0f);
    }
    const FRenderScene Scene = Gather();
    ASSERT_EQ(Scene.Volumes.size(), 1u);
    EXPECT_EQ(Scene.Volumes[0].ComponentTransform.GetLocation(), FVector(900, 0, 0));
    Far->SetMaxDrawDistance(0.0f);
    // Far joins Near; Long keeps its limit and stays out.
    EXPECT_EQ(Gather().Volumes.size(), 2u) << "no limit set: drawn at any distance";
}

TEST_F(FVolumeGatherTest, MeshesAndPointLightsCarryTheirLightingChannels)
{
    auto* Box = NewObject<UStaticMeshComponent>(Holder);
    Box->SetStaticMesh(UStaticMesh::GetBasicShape(EBasicShape::Cube));
    Box->SetupAttachment(Holder->GetRootComponent());
    Box->SetLightingChannels(false, true, false);
    Box->RegisterComponent();
    auto* Light = NewObject<UPointLightComponent>(Holder);
    Light->SetupAttachment(Holder->GetRootComponent());
    Light->SetLightingChannels(true, false, true);
    Light->RegisterComponent();
    const FRenderScene Scene = Gather();
    ASSERT_EQ(Scene.Meshes.size(), 1u);
    EXPECT_EQ(Scene.Meshes[0].LightingChannels, 2);
    ASSERT_EQ(Scene.PointLights.size(), 1u);
    // First and third channel: 1 + 4 = 5.
    EXPECT_EQ(Scene.PointLights[0].LightingChannels, 5);
}
} // namespace
