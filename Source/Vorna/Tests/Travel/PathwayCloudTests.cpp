// The cloud tunnel built around corridors where they are drawn: own clouds and
// pack clouds, what they hide, the lighting channels they leave, what refuses
// them, their per-frame turn and the exit portal opening in our own clouds.
#include "PathwayTestSupport.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/Planning/VNCloudLayout.h"
#include "Vorna/Travel/VNPathway.h"

#include "Framework/PlayerController.h"
#include "Render/AnimatedVolumeTexture.h"
#include "Render/HeterogeneousVolumeComponent.h"
#include "Render/LightComponents.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMeshComponent.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// SetUp registers the Own material under this path, and the tests choose the kind of cloud by
// registering another material under the same path, leaving the CloudMaterial setting alone.
constexpr const char* CloudPath = "/Game/Tests/M_Clouds.M_Clouds";
constexpr const char* PortalPath = "/Game/Tests/M_CloudPortal.M_CloudPortal";

// A texture of 40 x 68 x 30 voxels and Frames frames; at CloudScale 100 a section is 68 m long.
UAnimatedVolumeTexture* MakePack(uint32_t Frames)
{
    FVolumePack Pack;
    Pack.SizeX = 40;
    Pack.SizeY = 68;
    Pack.SizeZ = 30;
    Pack.Frames = Frames;
    // The buffer holds all frames one after another, so its length is the voxels of one frame
    // times Frames. The 200 is a uniform fill; the tests look at the size and frame count of the
    // pack, not at its picture.
    Pack.Voxels.assign(static_cast<size_t>(Pack.VoxelsPerFrame() * Frames), 200);
    UAnimatedVolumeTexture* Texture = NewObject<UAnimatedVolumeTexture>();
    Texture->SetPack(std::move(Pack));
    return Texture;
}

// The cloud settings these tests change, kept to put back.
struct FCloudKnobs
{
    bool bClouds = true;
    FSoftObjectPath CloudMaterial;
    float Values[12] = {};

    static std::array<float*, 12> Fields(UVNPathwaySettings& S)
    {
        return {&S.CloudSectionLength, &S.CloudWidth, &S.CloudVoxelSize, &S.CloudScale, &S.CloudOverlap, &S.CloudFrameRate,
                &S.CloudNativeFrameRate, &S.CloudSpinPerSlowdown, &S.ViewDistance, &S.CloudDrawDistance, &S.ExitOpensFrom,
                &S.ExitOpenAt};
    }
    // Has to run before SetUp writes its own numbers, or Put would bring back the test values
    // instead of the earlier ones.
    void Take(UVNPathwaySettings& S)
    {
        bClouds = S.bClouds;
        CloudMaterial = S.CloudMaterial;
        const std::array<float*, 12> From = Fields(S);
        for (size_t I = 0; I < From.size(); ++I)
        {
            Values[I] = *From[I];
        }
    }
    void Put(UVNPathwaySettings& S) const
    {
        S.bClouds = bClouds;
        S.CloudMaterial = CloudMaterial;
        const std::array<float*, 12> To = Fields(S);
        for (size_t I = 0; I < To.size(); ++I)
        {
            *To[I] = Values[I];
        }
    }
};

// GetMutableDefault hands out one shared settings object per class, so what a test writes there
// would reach the tests after it. SetUp therefore copies the old values before it pins the numbers
// that the expectations are worked out from, and TearDown puts them back. A test changes settings
// or registered materials first, then calls Spawn and a build method, and reads the result through
// the part helpers below.
class FPathwayCloudTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Pathway = GetMutableDefault<UVNPathwaySettings>();
        Gateways = GetMutableDefault<UVNGatewaySettings>();
        SavedPathway.Take(*Pathway);
        SavedPortals = {Gateways->bPortals, Gateways->PortalMaterial, Gateways->PortalSize};
        Pathway->bClouds = true;
        Pathway->CloudMaterial = FSoftObjectPath(CloudPath);
        // The lengths here are in metres while the corridors are built in centimetres: 20 m
        // sections over a corridor of 13000 cm give 6.5, hence the 7 sections expected of own
        // clouds.
        Pathway->CloudSectionLength = 20.0f;
        Pathway->CloudWidth = 12.0f;
        Pathway->CloudVoxelSize = 6.0f;
        Pathway->CloudScale = 100.0f;
        Pathway->CloudOverlap = 0.25f;
        Pathway->CloudFrameRate = 20.0f;
        Pathway->CloudNativeFrameRate = 50.0f;
        Pathway->CloudSpinPerSlowdown = 5.0f;
        Pathway->ViewDistance = 60.0f;
        Pathway->CloudDrawDistance = 150.0f;
        Pathway->ExitOpensFrom = 30.0f;
        Pathway->ExitOpenAt = 10.0f;
        // Portals stay off so that the corridors have no exit portal unless a test asks for one,
        // as the portal test does before it builds.
        Gateways->bPortals = false;
        Own = NewObject<UMaterial>();
        // Own declares no "Clouds" volume texture, which makes the pathway treat it as a material
        // with its own clouds. Its Hollow is a share of the section width: 0.4 of 1200 cm is 480
        // cm.
        Own->Defaults.SetScalar(FName("Hollow"), 0.4f);
        Pack = NewObject<UMaterial>();
        // A "Clouds" texture that has frames is what makes this material a pack. Four frames give
        // an EndFrame of 3, as frames count from zero.
        Pack->Defaults.SetVolumeTexture(FName("Clouds"), MakePack(4));
        UMaterial::RegisterMaterial(CloudPath, Own);
    }
    void TearDown() override
    {
        UMaterial::RegisterMaterial(CloudPath, nullptr);
        UMaterial::RegisterMaterial(PortalPath, nullptr);
        SavedPathway.Put(*Pathway);
        Gateways->bPortals = SavedPortals.bPortals;
        Gateways->PortalMaterial = SavedPortals.PortalMaterial;
        Gateways->PortalSize = SavedPortals.PortalSize;
        // Worlds are destroyed here and not in the tests because a failed ASSERT leaves the test
        // body at once, while TearDown still runs.
        for (UWorld* World : Worlds)
        {
            World->DestroyWorld();
        }
    }

    // Each call makes a world of its own, so several corridors in one test cannot meet, and the
    // net mode can differ between them. The world has begun play before the actor is spawned. The
    // actor stands at the origin without rotation, so relative places of parts attached to it are
    // also world places.
    AVNPathway* Spawn(ENetMode Mode = ENetMode::Standalone)
    {
        UWorld* World = UWorld::CreateWorld("PathwayCloudTest", Mode, nullptr);
        World->BeginPlay();
        Worlds.push_back(World);
        return World->SpawnActor<AVNPathway>(FTransform(FVector(0, 0, 0)));
    }
    // Stops at the first part of that name and casts it, so null means either that no part has the
    // name or that the part is of another type. Tests that a part is absent therefore ask for
    // UActorComponent, which matches a part of any type; a narrower type could hide one that is
    // there.
    template <class T>
    static T* FindPart(const AVNPathway& Built, const std::string& Name)
    {
        for (UActorComponent* Part : Built.GetParts())
        {
            if (Part->GetName() == Name)
            {
                return Cast<T>(Part);
            }
        }
        return nullptr;
    }
    template <class T>
    static std::vector<T*> PartsOf(const AVNPathway& Built)
    {
        std::vector<T*> Found;
        for (UActorComponent* Part : Built.GetParts())
        {
            if (T* Typed = Cast<T>(Part))
            {
                Found.push_back(Typed);
            }
        }
        return Found;
    }
    // Walls are known by their tag and not by their name, which lets the same helper serve
    // whatever names the builder gives its boxes.
    static std::vector<UStaticMeshComponent*> Walls(const AVNPathway& Built)
    {
        std::vector<UStaticMeshComponent*> Tagged;
        for (UStaticMeshComponent* Box : PartsOf<UStaticMeshComponent>(Built))
        {
            if (std::find(Box->ComponentTags.begin(), Box->ComponentTags.end(), AVNPathway::WallTag) != Box->ComponentTags.end())
            {
                Tagged.push_back(Box);
            }
        }
        return Tagged;
    }
    // Returns -12345 both for a null material and for a parameter the material does not have. That
    // lets a test tell a parameter that was left unset from one set to 0, as with "Ground", which
    // is unset over a plain corridor and 0 over a laid-out one.
    static float Scalar(const UMaterialInterface* Material, const char* Name)
    {
        float Value = -12345.0f;
        return Material && Material->GetScalarParameterValue(FName(Name), Value) ? Value : -12345.0f;
    }

    UVNPathwaySettings* Pathway = nullptr;
    UVNGatewaySettings* Gateways = nullptr;
    FCloudKnobs SavedPathway;
    struct
    {
        bool bPortals;
        FSoftObjectPath PortalMaterial;
        float PortalSize;
    } SavedPortals{};
    // As a member it is constructed before SetUp and destroyed after TearDown, so SavedPathway is
    // taken, changed and put back wholly within its lifetime.
    Vorna::PathwayTest::FPinnedSettings Pinned;
    UMaterial* Own = nullptr;
    UMaterial* Pack = nullptr;
    std::vector<UWorld*> Worlds;
};

TEST_F(FPathwayCloudTest, OwnCloudsWrapAPlainCorridorAndHideItsWallsAndFloors)
{
    AVNPathway* Built = Spawn();
    Built->BuildFromSize(FVector(13000.0, 600.0, 500.0));
    ASSERT_TRUE(Built->HasOwnClouds());
    EXPECT_FALSE(Built->HasPackClouds());
    EXPECT_FLOAT_EQ(Built->GetCloudHollow(), 0.4f * 1200.0f) << "the material's Hollow times the section width";
    // 13000 / 2000 is 6.5, rounded up to 7. Own sections stand end to end without overlap, so the
    // last one, centred at 13000, runs from 12000 to 14000 and reaches 10 m past the corridor's
    // end.
    ASSERT_EQ(Built->GetCloudPivots().size(), 7u);
    EXPECT_TRUE(Built->GetCloudLights().empty());
    for (int32 Index = 0; Index < 7; ++Index)
    {
        const std::string Number = std::to_string(Index);
        USceneComponent* Pivot = FindPart<USceneComponent>(*Built, "CloudPivot" + Number);
        auto* Volume = FindPart<UHeterogeneousVolumeComponent>(*Built, "Cloud" + Number);
        ASSERT_TRUE(Pivot && Volume) << Index;
        EXPECT_EQ(Pivot, Built->GetCloudPivots()[static_cast<size_t>(Index)]);
        const double Centre = 1000.0 + 2000.0 * Index;
        // The pivot sits at half the corridor's height of 500 cm. FloorM below is the same
        // distance seen from the section's middle, 2.5 m.
        EXPECT_EQ(Pivot->GetRelativeLocation(), FVector(Centre, 0.0, 250.0));
        EXPECT_EQ(Volume->GetAttachParent(), Pivot);
        // 2000 / 6 is 333.3, rounded up to 334 so that the voxels are no larger than asked for;
        // 1200 / 6 is exactly 200.
        EXPECT_EQ(Volume->GetVolumeResolution(), FIntVector(334, 200, 200)) << "6 cm voxels over 20 x 12 x 12 m";
        // Mask is a bit set: 1 is channel 0, 2 is channel 1 and 4 is channel 2. With own clouds
        // the volumes take channel 2, while the shells, the visible exit wall and the corridor's
        // lights share channel 1, so those lights reach the shells and the wall but not the
        // volumes.
        EXPECT_EQ(Volume->LightingChannels.Mask(), 4) << "channel 2 only";
        EXPECT_EQ(Volume->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
        EXPECT_FLOAT_EQ(Volume->GetMaxDrawDistance(), 15000.0f) << "max(60 + 20, 150) m";
        const auto* Look = Cast<UMaterialInstanceDynamic>(Volume->GetMaterial(0));
        ASSERT_NE(Look, nullptr);
        EXPECT_EQ(Look->GetParent(), Own);
        EXPECT_FLOAT_EQ(Scalar(Look, "LengthM"), 20.0f);
        EXPECT_FLOAT_EQ(Scalar(Look, "RadiusM"), 6.0f);
        // AlongOffsetM is where the section starts, not its centre: 0 m for the first, 20 m for
        // the second and 120 m for the last. Together with TunnelLengthM it tells each section its
        // place in the whole tunnel.
        EXPECT_FLOAT_EQ(Scalar(Look, "AlongOffsetM"), static_cast<float>((Centre - 1000.0) / 100.0));
        EXPECT_FLOAT_EQ(Scalar(Look, "TunnelLengthM"), 130.0f);
        EXPECT_FLOAT_EQ(Scalar(Look, "FloorM"), 2.5f);
        EXPECT_FLOAT_EQ(Scalar(Look, "Haze"), 3.0f / 60.0f);
        EXPECT_FLOAT_EQ(Scalar(Look, "Ground"), -12345.0f) << "no plan: the clouds are the floor";
    }
    for (int32 Index = 0; Index < 6; ++Index)
    {
        auto* Shell = FindPart<UStaticMeshComponent>(*Built, "Shell" + std::to_string(Index));
        ASSERT_NE(Shell, nullptr) << Index;
        EXPECT_EQ(Shell->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
        EXPECT_EQ(Shell->LightingChannels.Mask(), 2);
        EXPECT_TRUE(Shell->IsVisible());
    }
    // The shells are added after all other parts and in the order of their index. The order of
    // parts matters because the server's list is compared with the start of a drawing machine's
    // list in a later test.
    EXPECT_EQ(Built->GetParts().back()->GetName(), "Shell5");
    const std::vector<UStaticMeshComponent*> Tagged = Walls(*Built);
    ASSERT_FALSE(Tagged.empty());
    for (UStaticMeshComponent* Wall : Tagged)
    {
        EXPECT_FALSE(Wall->IsVisible()) << Wall->GetName();
        EXPECT_EQ(Wall->GetCollisionEnabled(), ECollisionEnabled::QueryAndPhysics) << "hidden, still solid";
        EXPECT_EQ(Wall->LightingChannels.Mask(), 1) << "hidden boxes keep their channels";
    }
    // Segment floors: the untagged boxes just under the floor line.
    int32 Floors = 0;
    for (UStaticMeshComponent* Box : PartsOf<UStaticMeshComponent>(*Built))
    {
        if (Box->GetRelativeLocation().Z == -25.0)
        {
            ++Floors;
            EXPECT_FALSE(Box->IsVisible()) << Box->GetName();
        }
    }
    // Without this count the loop above would pass when no box matched, for example if the floor
    // boxes moved away from exactly -25.
    EXPECT_GT(Floors, 0);
    EXPECT_TRUE(Built->GetExitWall()->IsVisible());
    EXPECT_EQ(Built->GetExitWall()->LightingChannels.Mask(), 2) << "a visible box takes the corridor's lights only";
    for (UPointLightComponent* Light : PartsOf<UPointLightComponent>(*Built))
    {
        EXPECT_EQ(Light->LightingChannels.Mask(), 2) << Light->GetName();
    }
    // The same light has 20000 in a corridor without clouds, so own clouds bring it down to a
    // fifth.
    EXPECT_FLOAT_EQ(FindPart<UPointLightComponent>(*Built, "ExitLight")->Intensity, 4000.0f);
    EXPECT_TRUE(Built->IsActorTickEnabled()) << "the clouds tick";
}

// Builds two corridors of the same size, one with SetOpenStart called before the build, and
// compares them. The skins are checked as plain boxes: each must lie flush against one outer face
// of the box around all six shells, cover that face completely and not reach inside.
TEST_F(FPathwayCloudTest, ACorridorStandingOpenGetsASunlitSkinOutsideItsShellsAndATripsNone)
{
    // A scale of 1 stands for a cube of 100 cm, so the half extent is the scale times 50. Rotation
    // is left out, which holds only for boxes aligned to the axes.
    const auto BoxOf = [](const USceneComponent& Part) {
        return FBox::BuildAABB(Part.GetRelativeLocation(), Part.GetRelativeScale3D() * 50.0);
    };
    const auto At = [](const FVector& V, int32 Axis) { return Axis == 0 ? V.X : Axis == 1 ? V.Y : V.Z; };
    AVNPathway* Trip = Spawn();
    Trip->BuildFromSize(FVector(13000.0, 600.0, 500.0));
    AVNPathway* Open = Spawn();
    Open->SetOpenStart(true);
    Open->BuildFromSize(FVector(13000.0, 600.0, 500.0));
    // The box around the shells: the tunnel the players see lies inside it.
    FBox Around;
    for (int32 Index = 0; Index < 6; ++Index)
    {
        EXPECT_EQ(FindPart<UActorComponent>(*Trip, "Skin" + std::to_string(Index)), nullptr) << Index;
        // The hidden start shell is counted too, so Around spans the full tunnel even where it
        // stands open.
        Around += BoxOf(*FindPart<UStaticMeshComponent>(*Open, "Shell" + std::to_string(Index)));
    }
    struct FCase
    {
        int32 Index;
        bool bSkinned;
        FVector Out; // the way the shell faces
    };
    // The rows follow the shell index: the two sides, the top, the bottom, the start and the end.
    // Out has one non-zero axis, and the checks below use it to tell the axis a skin lies against
    // from the two it must cover.
    const FCase Cases[] = {{0, true, FVector(0.0, -1.0, 0.0)}, {1, true, FVector(0.0, 1.0, 0.0)},
                           {2, true, FVector(0.0, 0.0, 1.0)},  {3, false, FVector(0.0, 0.0, -1.0)},
                           {4, false, FVector(-1.0, 0.0, 0.0)}, {5, true, FVector(1.0, 0.0, 0.0)}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Index);
        const auto* Skin = FindPart<UStaticMeshComponent>(*Open, "Skin" + std::to_string(Case.Index));
        ASSERT_EQ(Skin != nullptr, Case.bSkinned) << "the open start and the bottom under the ground have none";
        if (!Skin)
        {
            continue;
        }
        EXPECT_EQ(Skin->LightingChannels.Mask(), 1) << "the sun's channel, not the corridor's";
        EXPECT_EQ(Skin->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
        EXPECT_TRUE(Skin->IsVisible());
        const FBox Box = BoxOf(*Skin);
        // Shrinking the skin by 1 cm on each side keeps boxes that merely touch from counting as
        // overlapping; flush contact is wanted here.
        EXPECT_FALSE(Box.ExpandBy(-1.0).Intersect(Around)) << "never in front of a shell";
        // Against the face it covers, over all of it.
        for (int32 Axis = 0; Axis < 3; ++Axis)
        {
            const double Facing = At(Case.Out, Axis);
            if (Facing == 0.0)
            {
                EXPECT_LE(At(Box.Min, Axis), At(Around.Min, Axis)) << Axis;
                EXPECT_GE(At(Box.Max, Axis), At(Around.Max, Axis)) << Axis;
            }
            else
            {
                // The skin's inner side must equal the shells' outer side exactly. For shell 0,
                // which faces -Y, the skin's largest Y is compared with the smallest Y of Around.
                EXPECT_EQ(Facing > 0.0 ? At(Box.Min, Axis) : At(Box.Max, Axis), Facing > 0.0 ? At(Around.Max, Axis) : At(Around.Min, Axis));
            }
        }
    }
    EXPECT_FALSE(FindPart<UStaticMeshComponent>(*Open, "Shell4")->IsVisible()) << "the start stands open";
}

TEST_F(FPathwayCloudTest, PackCloudsKeepTheFloorsAndCarryAShiningLightEach)
{
    UMaterial::RegisterMaterial(CloudPath, Pack);
    AVNPathway* Built = Spawn();
    Built->BuildFromSize(FVector(20000.0, 600.0, 500.0));
    ASSERT_TRUE(Built->HasPackClouds());
    EXPECT_FALSE(Built->HasOwnClouds());
    EXPECT_FLOAT_EQ(Built->GetCloudHollow(), 0.0f);
    ASSERT_EQ(Built->GetCloudPivots().size(), 4u) << "68 m sections stepping 51 m over 200 m";
    ASSERT_EQ(Built->GetCloudLights().size(), 4u);
    // An overlap of 0.25 allows steps of up to 5100 cm. The centres have 20000 - 6800 = 13200 cm
    // to cover, which takes 2.59 steps, so 3 steps and 4 sections. These are then spread evenly,
    // 13200 / 3 = 4400 cm apart, so the first starts at 0 and the last ends at 20000.
    const double Centres[4] = {3400.0, 7800.0, 12200.0, 16600.0};
    for (int32 Index = 0; Index < 4; ++Index)
    {
        const std::string Number = std::to_string(Index);
        USceneComponent* Pivot = Built->GetCloudPivots()[static_cast<size_t>(Index)];
        EXPECT_EQ(Pivot->GetName(), "CloudPivot" + Number);
        EXPECT_EQ(Pivot->GetRelativeLocation(), FVector(Centres[Index], 0.0, 250.0));
        // The roll is not wrapped to one turn: the fourth section is expected at 411 degrees, not
        // 51. The differing rolls keep neighbours that play the same pack from looking alike.
        EXPECT_DOUBLE_EQ(Pivot->GetRelativeRotation().Roll, 137.0 * Index);
        auto* Volume = FindPart<UHeterogeneousVolumeComponent>(*Built, "Cloud" + Number);
        ASSERT_NE(Volume, nullptr);
        // Own clouds get a dynamic instance per section because each needs its own offset; pack
        // sections take no such parameters and share the one material.
        EXPECT_EQ(Volume->GetMaterial(0), Pack) << "the pack plays the material itself";
        EXPECT_TRUE(Volume->bPlaying && Volume->bLooping);
        EXPECT_FLOAT_EQ(Volume->EndFrame, 3.0f);
        EXPECT_FLOAT_EQ(Volume->FrameRate, 20.0f);
        EXPECT_FLOAT_EQ(Volume->StreamingMipBias, 0.54f);
        EXPECT_FLOAT_EQ(Volume->GetMaxDrawDistance(), 15000.0f);
        EXPECT_EQ(Volume->LightingChannels.Mask(), 1) << "lit by the cloud lights on channel 0";
        auto* Light = Cast<UPointLightComponent>(Built->GetCloudLights()[static_cast<size_t>(Index)]);
        ASSERT_NE(Light, nullptr);
        EXPECT_EQ(Light->GetName(), "CloudLight" + Number);
        EXPECT_EQ(Light->GetAttachParent(), Pivot);
        EXPECT_FLOAT_EQ(Light->Intensity, 600.0f);
        EXPECT_FLOAT_EQ(Light->AttenuationRadius, 3266.0f);
        EXPECT_TRUE(Light->bCastShadows);
        EXPECT_EQ(Light->LightingChannels.Mask(), 1) << "the pass leaves the cloud lights alone";
    }
    for (UStaticMeshComponent* Box : PartsOf<UStaticMeshComponent>(*Built))
    {
        if (Box->GetRelativeLocation().Z == -25.0)
        {
            EXPECT_TRUE(Box->IsVisible()) << "pack clouds keep the floors: " << Box->GetName();
        }
    }
    for (UStaticMeshComponent* Wall : Walls(*Built))
    {
        EXPECT_FALSE(Wall->IsVisible()) << Wall->GetName();
    }
}

// Each row spoils one condition and leaves the others good. A refusal must be complete: no pivots,
// no shells, nothing hidden, the lighting channels untouched and the exit light at its full
// strength.
TEST_F(FPathwayCloudTest, RefusedCloudsLeaveThePlainCorridorAsItWas)
{
    struct FCase
    {
        const char* Why;
        bool bClouds;
        const char* Path;
        UMaterial* Material;
        float CloudWidth;
    };
    UMaterial* NoFrames = NewObject<UMaterial>();
    NoFrames->Defaults.SetVolumeTexture(FName("Clouds"), NewObject<UAnimatedVolumeTexture>());
    UMaterial* NoTexture = NewObject<UMaterial>();
    NoTexture->Defaults.SetVolumeTexture(FName("Clouds"), nullptr);
    // In the third row Own is still registered under CloudPath, but the setting names another
    // path, so the lookup is what fails. The last row stands apart from the zero width because NaN
    // makes an ordered comparison false, so a check such as Width <= 0 would let it through.
    const FCase Cases[] = {
        {"clouds off", false, CloudPath, Own, 12.0f},
        {"no material named", true, "", Own, 12.0f},
        {"material not found", true, "/Game/Tests/M_Missing.M_Missing", Own, 12.0f},
        {"a pack texture without frames", true, CloudPath, NoFrames, 12.0f},
        {"own clouds of no width would scale by 0 / 0", true, CloudPath, Own, 0.0f},
        {"own clouds of a width that is not a number", true, CloudPath, Own, std::nanf("")},
    };
    for (const FCase& Case : Cases)
    {
        Pathway->bClouds = Case.bClouds;
        Pathway->CloudMaterial = FSoftObjectPath(Case.Path);
        Pathway->CloudWidth = Case.CloudWidth;
        UMaterial::RegisterMaterial(CloudPath, Case.Material);
        AVNPathway* Built = Spawn();
        Built->BuildFromSize(FVector(13000.0, 600.0, 500.0));
        EXPECT_FALSE(Built->HasOwnClouds() || Built->HasPackClouds()) << Case.Why;
        EXPECT_EQ(FindPart<UActorComponent>(*Built, "CloudPivot0"), nullptr) << Case.Why;
        EXPECT_EQ(FindPart<UActorComponent>(*Built, "Shell0"), nullptr) << Case.Why;
        for (UStaticMeshComponent* Box : PartsOf<UStaticMeshComponent>(*Built))
        {
            EXPECT_TRUE(Box->IsVisible()) << Case.Why << ": " << Box->GetName();
            EXPECT_EQ(Box->LightingChannels.Mask(), 1) << Case.Why;
        }
        EXPECT_FLOAT_EQ(FindPart<UPointLightComponent>(*Built, "ExitLight")->Intensity, 20000.0f) << Case.Why;
    }
    // A parameter declared without a texture is not a pack: the material makes its own clouds.
    Pathway->bClouds = true;
    Pathway->CloudMaterial = FSoftObjectPath(CloudPath);
    Pathway->CloudWidth = 12.0f;
    UMaterial::RegisterMaterial(CloudPath, NoTexture);
    AVNPathway* Built = Spawn();
    Built->BuildFromSize(FVector(13000.0, 600.0, 500.0));
    EXPECT_TRUE(Built->HasOwnClouds());
}

// A laid-out corridor can have floors at several heights, so the tunnel is centred between the
// lowest floor and the built height instead of at half the height. Its floors also stay visible,
// unlike those of a plain corridor with own clouds.
TEST_F(FPathwayCloudTest, OverALaidOutCorridorTheCloudsGetNoGroundAndStartFromTheLowestFloor)
{
    AVNPathway* Built = Spawn();
    FVNCorridorRequest Request;
    Request.Seed = 4111;
    Request.TripDistance = 900.0f;
    Built->BuildCorridor(40000.0f, 2, Request);
    // Guards the rest of the test: without pieces in the plan this would be a plain corridor and
    // the checks below would say nothing about laid-out ones.
    ASSERT_FALSE(Built->GetPlan().Pieces.empty());
    ASSERT_TRUE(Built->HasOwnClouds());
    const float CentreZ = (Built->LowestFloor() + Built->GetBuiltHeight()) / 2.0f;
    for (USceneComponent* Pivot : Built->GetCloudPivots())
    {
        EXPECT_FLOAT_EQ(static_cast<float>(Pivot->GetRelativeLocation().Z), CentreZ);
    }
    const auto* Volume = FindPart<UHeterogeneousVolumeComponent>(*Built, "Cloud0");
    ASSERT_NE(Volume, nullptr);
    EXPECT_FLOAT_EQ(Scalar(Volume->GetMaterial(0), "Ground"), 0.0f) << "the laid-out floors stay the floor";
    int32 LaidFloors = 0;
    for (UStaticMeshComponent* Box : PartsOf<UStaticMeshComponent>(*Built))
    {
        // Whatever is named "Piece..." and is neither a wall nor the exit wall counts as a floor
        // here. The exit wall has to be left out by pointer, as the name alone would not rule it
        // out.
        const bool bWall = std::find(Box->ComponentTags.begin(), Box->ComponentTags.end(), AVNPathway::WallTag) != Box->ComponentTags.end();
        if (!bWall && Box->GetName().rfind("Piece", 0) == 0 && Box != Built->GetExitWall())
        {
            ++LaidFloors;
            EXPECT_TRUE(Box->IsVisible()) << Box->GetName();
        }
    }
    EXPECT_GT(LaidFloors, 0);
}

// The same request must give the same parts wherever it is built. A dedicated server leaves out
// the clouds, and its parts must match the start of a drawing machine's list name by name, so
// cloud parts may only be added after the shared ones.
TEST_F(FPathwayCloudTest, EveryDrawingMachineBuildsTheSameCloudsAndADedicatedServerNone)
{
    FVNCorridorRequest Request;
    Request.Seed = 977;
    Request.TripDistance = 1200.0f;
    for (UMaterial* Material : {Own, Pack})
    {
        UMaterial::RegisterMaterial(CloudPath, Material);
        AVNPathway* First = Spawn();
        AVNPathway* Second = Spawn();
        AVNPathway* Server = Spawn(ENetMode::DedicatedServer);
        First->BuildCorridor(60000.0f, 3, Request);
        Second->BuildCorridor(60000.0f, 3, Request);
        Server->BuildCorridor(60000.0f, 3, Request);
        ASSERT_FALSE(First->GetCloudPivots().empty());
        EXPECT_EQ(Vorna::PathwayTest::DescribeParts(*First), Vorna::PathwayTest::DescribeParts(*Second));
        EXPECT_TRUE(Server->GetCloudPivots().empty());
        EXPECT_EQ(FindPart<UActorComponent>(*Server, "Cloud0"), nullptr);
        EXPECT_EQ(Server->GetParts().back()->GetName(), "ExitLight") << "boxes, lights and hazards only";
        for (size_t Index = 0; Index < Server->GetParts().size(); ++Index)
        {
            ASSERT_EQ(First->GetParts()[Index]->GetName(), Server->GetParts()[Index]->GetName()) << Index;
        }
        // Clearing must also reset what describes the clouds, not just remove the parts, or a
        // cleared corridor would still report clouds and a hollow.
        First->ClearCorridor();
        EXPECT_TRUE(First->GetCloudPivots().empty() && First->GetCloudLights().empty());
        EXPECT_FALSE(First->HasOwnClouds() || First->HasPackClouds());
        EXPECT_FLOAT_EQ(First->GetCloudHollow(), 0.0f);
    }
}

TEST_F(FPathwayCloudTest, PackSectionsTurnEachFrameEvenOnesOneWayOddOnesTheOther)
{
    UMaterial::RegisterMaterial(CloudPath, Pack);
    AVNPathway* Built = Spawn();
    Built->BuildFromSize(FVector(20000.0, 600.0, 500.0));
    ASSERT_EQ(Built->GetCloudPivots().size(), 4u);
    // 5 degrees a second per full slowdown, played at 20 of 50 frames a second: 3 degrees a second.
    Built->Tick(0.5f);
    for (size_t Index = 0; Index < 4; ++Index)
    {
        const FRotator Turned = Built->GetCloudPivots()[Index]->GetRelativeRotation();
        // The slowdown is 1 - 20 / 50 = 0.6, so half a second turns a section by 5 * 0.6 * 0.5 =
        // 1.5 degrees on top of its starting roll: section 0 ends at 1.5, section 1 at 135.5 and
        // section 3 at 409.5. Pitch and yaw stay at 0 because the turn is about the corridor's
        // length.
        const double Expected = 137.0 * static_cast<double>(Index) + (Index % 2 == 0 ? 1.5 : -1.5);
        EXPECT_NEAR(Turned.Roll, Expected, 1e-4) << Index;
        EXPECT_DOUBLE_EQ(Turned.Pitch, 0.0);
        EXPECT_DOUBLE_EQ(Turned.Yaw, 0.0);
    }
}

TEST_F(FPathwayCloudTest, InOwnCloudsTheExitPortalOpensAsTheCameraNearsIt)
{
    Gateways->bPortals = true;
    Gateways->PortalMaterial = FSoftObjectPath(PortalPath);
    Gateways->PortalSize = 3.0f;
    UMaterial::RegisterMaterial(PortalPath, NewObject<UMaterial>());
    AVNPathway* Built = Spawn();
    Built->BuildFromSize(FVector(13000.0, 600.0, 500.0));
    UStaticMeshComponent* Portal = Built->GetExitPortal();
    ASSERT_NE(Portal, nullptr);
    EXPECT_FALSE(Portal->IsVisible()) << "own clouds: hidden until the camera nears it";
    const FVector Full = Built->GetExitPortalScale();
    // The scale counts in units of 100 cm, so 4.8 is the full 480 cm hollow; with own clouds the
    // portal is fitted to the hollow and PortalSize, 3.0 here, does not show.
    EXPECT_FLOAT_EQ(static_cast<float>(Full.X), 4.8f) << "the hollow's 480 cm";
    UWorld* World = Built->GetWorld();
    AActor* Eye = World->SpawnActor<AActor>(FTransform(FVector(0, 0, 0)));
    // A bare AActor has no root component and so no place to move; it needs one before
    // SetActorLocation can put the camera anywhere.
    Eye->SetRootComponent(NewObject<USceneComponent>(Eye, nullptr, "Eye"));
    Eye->GetRootComponent()->RegisterComponent();
    APlayerController* Viewer = World->SpawnActor<APlayerController>();
    Viewer->SetViewTarget(Eye);
    struct FCase { double MetresAway; bool bShown; double Open; };
    // Opens from 30 m, fully open at 10 m; the smoothstep of (30 - d) / 20.
    for (const FCase Case : {FCase{40.0, false, 0.01}, FCase{30.0, false, 0.01}, FCase{20.0, true, 0.5},
                             FCase{15.0, true, 0.84375}, FCase{10.0, true, 1.0}, FCase{2.0, true, 1.0}})
    {
        // The eye is set back along X, on the corridor's side of the portal, and Tick must follow
        // because the opening is worked out there. Only X and Y scale with it; Z keeps its full
        // value.
        Eye->SetActorLocation(Portal->GetComponentLocation() - FVector(Case.MetresAway * 100.0, 0.0, 0.0));
        Built->Tick(0.016f);
        EXPECT_EQ(Portal->IsVisible(), Case.bShown) << Case.MetresAway;
        EXPECT_NEAR(Portal->GetRelativeScale3D().X, Full.X * Case.Open, 1e-4) << Case.MetresAway;
        EXPECT_NEAR(Portal->GetRelativeScale3D().Y, Full.Y * Case.Open, 1e-4) << Case.MetresAway;
        EXPECT_DOUBLE_EQ(Portal->GetRelativeScale3D().Z, Full.Z) << Case.MetresAway;
    }
}

// At 1 cm a section of 200 x 40 x 40 m would need 20000 x 4000 x 4000 voxels, 320 billion. Both
// the limit per axis and the limit on the total have to hold.
TEST_F(FPathwayCloudTest, AnAdminsFineVoxelsAndLongSectionsAreCoarsenedToABoundedVolume)
{
    Pathway->CloudVoxelSize = 1.0f;
    Pathway->CloudSectionLength = 200.0f;
    Pathway->CloudWidth = 40.0f;
    AVNPathway* Built = Spawn();
    Built->BuildFromSize(FVector(60000.0, 1200.0, 800.0));
    const auto* Volume = FindPart<UHeterogeneousVolumeComponent>(*Built, "Cloud0");
    ASSERT_NE(Volume, nullptr);
    const FIntVector Voxels = Volume->GetVolumeResolution();
    for (int32 Axis : {Voxels.X, Voxels.Y, Voxels.Z})
    {
        EXPECT_GE(Axis, 1);
        EXPECT_LE(Axis, Vorna::Corridor::MaxCloudVoxelsPerAxis);
    }
    // The cast comes before the first multiplication, since a product of three 32-bit counts can
    // overflow: 2048 x 1024 x 1024 already does.
    EXPECT_LE(static_cast<int64>(Voxels.X) * Voxels.Y * Voxels.Z, Vorna::Corridor::MaxCloudVoxels);
    // The voxels still span the whole section: 200 m along.
    EXPECT_NEAR(Volume->GetRelativeScale3D().X * Voxels.X, 20000.0, 0.5);
}
} // namespace
