// A built corridor drawn offscreen by the OpenGL renderer, with the shipped pack
// clouds around it and without them: the picture is checked for structure (not
// one colour, the floor lit by the corridor's lights, the exit at the far end,
// cloud where the walls would show), never against a stored image.
#include "PathwayTestSupport.h"

#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNPathway.h"

#include "Render/AnimatedVolumeTexture.h"
#include "Render/GameWindow.h"
#include "Render/Material.h"
#include "Render/Renderer.h"
#include "Render/SceneGather.h"
#include "Render/SceneView.h"
#include "Render/Screenshot.h"

#include "World/World.h"

#include "Core/Paths.h"
#include "Object/DeveloperSettings.h"
#include "WorldPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace
{
constexpr int32 Width = 320;
constexpr int32 Height = 180;
constexpr const char* CloudPath = "/Game/Tests/M_PictureClouds.M_PictureClouds";

int Brightness(const FColor& C)
{
    return C.R + C.G + C.B;
}

int Saturation(const FColor& C)
{
    return std::max({C.R, C.G, C.B}) - std::min({C.R, C.G, C.B});
}

class FPathwayPictureTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        OpenOffscreenRenderer(Width, Height, Window, Renderer, SetUpError);
    }
    static void TearDownTestSuite()
    {
        Renderer.reset();
        Window.reset();
    }
    void SetUp() override
    {
        if (!Renderer)
        {
            GTEST_SKIP() << "No OpenGL 3.3 window here: " << SetUpError;
        }
        UVNPathwaySettings* Pathway = GetMutableDefault<UVNPathwaySettings>();
        Saved = {Pathway->bClouds, Pathway->CloudMaterial, Pathway->CloudScale, Pathway->CloudOverlap, Pathway->bFixedExposure};
        Pathway->CloudMaterial = FSoftObjectPath(CloudPath);
        Pathway->CloudScale = 17.6f;
        Pathway->CloudOverlap = 0.15f;
        std::string Error;
        UAnimatedVolumeTexture* Drift =
            UAnimatedVolumeTexture::LoadPackFile(FPaths::ProjectContentDir() + "Clouds/PathwayDrift.vnvol", Error);
        ASSERT_NE(Drift, nullptr) << Error;
        UMaterial* Clouds = NewObject<UMaterial>();
        Clouds->Defaults.SetVolumeTexture(FName("Drift"), Drift);
        Clouds->Defaults.SetVector(FName("Color"), FLinearColor(0.8f, 0.82f, 0.95f, 1.0f));
        Clouds->Defaults.SetScalar(FName("Density"), 0.25f);
        UMaterial::RegisterMaterial(CloudPath, Clouds);
        World = UWorld::CreateWorld("PathwayPictureTest", ENetMode::Standalone, nullptr);
        World->BeginPlay();
    }
    void TearDown() override
    {
        if (!World)
        {
            return;
        }
        World->DestroyWorld();
        UMaterial::RegisterMaterial(CloudPath, nullptr);
        UVNPathwaySettings* Pathway = GetMutableDefault<UVNPathwaySettings>();
        Pathway->bClouds = Saved.bClouds;
        Pathway->CloudMaterial = Saved.CloudMaterial;
        Pathway->CloudScale = Saved.CloudScale;
        Pathway->CloudOverlap = Saved.CloudOverlap;
        Pathway->bFixedExposure = Saved.bFixedExposure;
    }

    // A 60 m corridor seen from near its start, eye high, looking along it.
    FImage Picture(bool bClouds, AVNPathway*& OutPathway)
    {
        GetMutableDefault<UVNPathwaySettings>()->bClouds = bClouds;
        OutPathway = World->SpawnActor<AVNPathway>(FTransform(FVector(0.0, 0.0, -20000.0)));
        OutPathway->BuildFromSize(FVector(6000.0, 600.0, 500.0));
        FMinimalViewInfo Eye;
        Eye.Location = FVector(300.0, 0.0, -20000.0 + 170.0);
        Eye.Rotation = FRotator(-5.0, 0.0, 0.0);
        return DrawWorldPicture(*World, *Renderer, Eye, Width, Height);
    }

    struct
    {
        bool bClouds;
        FSoftObjectPath CloudMaterial;
        float CloudScale;
        float CloudOverlap;
        bool bFixedExposure;
    } Saved{};
    Vorna::PathwayTest::FPinnedSettings Pinned;
    UWorld* World = nullptr;
    static inline std::unique_ptr<FGameWindow> Window;
    static inline std::unique_ptr<IRenderer> Renderer;
    static inline std::string SetUpError;
};

TEST_F(FPathwayPictureTest, ACorridorInItsCloudsShowsALitFloorTheExitAndCloudWhereTheWallsWere)
{
    AVNPathway* Plain = nullptr;
    const FImage Walls = Picture(false, Plain);
    Plain->Destroy();
    AVNPathway* Clouded = nullptr;
    const FImage Clouds = Picture(true, Clouded);
    ASSERT_TRUE(Clouded->HasPackClouds());
    EXPECT_GT(Renderer->GetStats().VolumesDrawn, 0);
    if (const char* Keep = std::getenv("VORNA_KEEP_PICTURES"))
    {
        std::string Error;
        VNScreenshot::SavePng(Walls, std::string(Keep) + "/PathwayWalls.png", Error);
        VNScreenshot::SavePng(Clouds, std::string(Keep) + "/PathwayClouds.png", Error);
    }

    std::set<uint32> Colours;
    for (int32 Y = 0; Y < Height; Y += 3)
    {
        for (int32 X = 0; X < Width; X += 3)
        {
            const FColor C = Clouds.GetPixel(X, Y);
            Colours.insert((static_cast<uint32>(C.R) << 16) | (static_cast<uint32>(C.G) << 8) | C.B);
        }
    }
    EXPECT_GT(Colours.size(), 100u) << "a picture, not one colour";

    // The floor just ahead, below the middle: lit by the corridor's lights on their channel.
    const FColor Floor = Clouds.GetPixel(Width / 2, Height - 8);
    EXPECT_GT(Brightness(Floor), 60) << Floor.ToString();
    // Far down the middle: the exit wall's cyan in the exit light, seen through the clear middle.
    const FColor Exit = Clouds.GetPixel(Width / 2, Height / 2 - 4);
    EXPECT_GT(Exit.B, Exit.R + 20) << Exit.ToString();

    // At the sides the violet walls are gone behind grey cloud.
    int32 Paler = 0;
    int32 Sampled = 0;
    for (int32 Y = 20; Y < Height - 20; Y += 10)
    {
        for (int32 X : {6, 14, Width - 15, Width - 7})
        {
            ++Sampled;
            Paler += Saturation(Clouds.GetPixel(X, Y)) + 30 < Saturation(Walls.GetPixel(X, Y)) ? 1 : 0;
        }
    }
    EXPECT_GT(Paler, Sampled / 2) << Paler << " of " << Sampled << " side pixels show cloud";
}
} // namespace
