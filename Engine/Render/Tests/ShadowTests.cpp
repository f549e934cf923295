// Shadows on an offscreen window: what stands between a shadowed light and a surface
// darkens it there; what casts no shadow, or a light that casts none, leaves it lit; and a
// lit surface never shadows itself (no acne), however low the light rakes across it.
#include "Render/GameWindow.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneView.h"

#include "OffscreenRendererTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32 Width = 320;
constexpr int32 Height = 180;

class FShadowTest : public TOffscreenRendererTest<Width, Height>
{
protected:

    FImage Draw() { return TOffscreenRendererTest::Draw(View); }

    void Look(const FVector& From, const FRotator& Rotation)
    {
        FMinimalViewInfo Eye;
        Eye.Location = From;
        Eye.Rotation = Rotation;
        View = FSceneView::Make(Eye, Width, Height);
    }

    // The brightness where a world point shows (-1 when it is off the picture).
    int At(const FImage& Image, const FVector& World) const
    {
        FVector2D Pixel;
        if (!View.WorldToScreen(World, Pixel) || Pixel.X < 0 || Pixel.Y < 0 || Pixel.X >= Width || Pixel.Y >= Height)
        {
            return -1;
        }
        const FColor C = Image.GetPixel(static_cast<int32>(Pixel.X), static_cast<int32>(Pixel.Y));
        return C.R + C.G + C.B;
    }

    FMeshDrawItem& AddBox(const FVector& Centre, const FVector& SizeCm, const FLinearColor& Color = FLinearColor(0.5f, 0.5f, 0.5f))
    {
        FMeshDrawItem Item;
        Item.Shape = EBasicShape::Cube;
        Item.Transform = FTransform(FRotator(), Centre, SizeCm / 100.0);
        Item.Color = Color;
        Scene.Meshes.push_back(Item);
        return Scene.Meshes.back();
    }

    FSceneView View;
};
} // namespace

// A block hangs 2 m over a floor in a sun slanting down toward -X: its shadow lies 1.15 m
// toward -X, unless the block casts none, the sun casts none, or they share no lighting channel.
TEST_F(FShadowTest, TheSunsShadowFallsWhereTheBlockStandsBetweenItAndTheFloor)
{
    const struct
    {
        const char* Why;
        bool bBlockCasts;
        bool bSunCasts;
        uint8 BlockChannels;
        bool bShadow;
    } Cases[] = {
        {"a casting block in a shadowed sun", true, true, 1, true},
        {"a block that casts no shadow", false, true, 1, false},
        {"a sun that casts none", true, false, 1, false},
        {"a block the sun does not light", true, true, 2, false},
    };
    const FVector Shadow(-115.0, 0.0, 0.0);
    const FVector Lit(-115.0, 300.0, 0.0);
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        Scene.Reset();
        Scene.Sun.Direction = FVector(-0.5, 0.0, -0.866).GetSafeNormal();
        Scene.Sun.bCastShadows = Case.bSunCasts;
        AddBox(FVector(0, 0, -25), FVector(2000, 2000, 50));
        FMeshDrawItem& Block = AddBox(FVector(0, 0, 200), FVector(60, 60, 60));
        Block.bCastShadow = Case.bBlockCasts;
        Block.LightingChannels = Case.BlockChannels;
        Look(FVector(-600, 0, 900), FRotator(-60, 0, 0));
        const FImage Image = Draw();
        const int Under = At(Image, Shadow);
        const int Beside = At(Image, Lit);
        ASSERT_GT(Beside, 150) << "the floor in the sun";
        if (Case.bShadow)
        {
            EXPECT_LT(Under, Beside * 2 / 3) << Under << " under, " << Beside << " beside";
            EXPECT_EQ(Renderer->GetStats().ShadowViewsDrawn, 1);
        }
        else
        {
            EXPECT_NEAR(Under, Beside, 3);
        }
    }
}

// A point light (each of its cube's faces) and a spot light, each with a block 1.5 m out on one
// side and a wall 4 m out behind it: the wall is dark behind the block and lit beside it; a light
// that casts no shadow lights the wall behind the block as well.
TEST_F(FShadowTest, PointAndSpotLightsCastShadowsOnEverySide)
{
    struct FCase
    {
        FVector Out;
        bool bSpot;
        bool bCasts;
    };
    const FCase Cases[] = {
        {FVector(1, 0, 0), false, true},  {FVector(-1, 0, 0), false, true}, {FVector(0, 1, 0), false, true},
        {FVector(0, -1, 0), false, true}, {FVector(0, 0, 1), false, true},  {FVector(0, 0, -1), false, true},
        {FVector(1, 0, 0), true, true},   {FVector(0, 0, -1), true, true},  {FVector(1, 0, 0), false, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Out.ToString() << (Case.bSpot ? " spot" : " point")
                                        << (Case.bCasts ? "" : " without shadows"));
        Scene.Reset();
        Scene.Sun.Intensity = 0.0f;
        const FVector Light(0, 0, 1000);
        FPointLightItem Lamp;
        Lamp.Location = Light;
        Lamp.Intensity = 400.0f;
        Lamp.Radius = 1200.0f;
        Lamp.bCastShadows = Case.bCasts;
        if (Case.bSpot)
        {
            Lamp.Aim = Case.Out;
            Lamp.ConeInnerCos = std::cos(0.6f);
            Lamp.ConeOuterCos = std::cos(0.75f);
        }
        Scene.PointLights.push_back(Lamp);
        AddBox(Light + Case.Out * 150.0, FVector(40, 40, 40));
        const FVector Wall = Light + Case.Out * 425.0;
        AddBox(Wall, FVector(1, 1, 1) * 600.0 - FVector(std::abs(Case.Out.X), std::abs(Case.Out.Y), std::abs(Case.Out.Z)) * 550.0);
        // From beside the light, looking at the wall's lit face past the block.
        const FVector Across = std::abs(Case.Out.Z) > 0.5 ? FVector(1, 0, 0) : FVector(0, 0, 1);
        const FVector Eye = Light + Across * 150.0;
        const FVector Face = Light + Case.Out * 400.0;
        Look(Eye, (Face - Eye).Rotation());
        const FImage Image = Draw();
        const int Behind = At(Image, Face);
        const int Beside = At(Image, Face + Across * 120.0);
        ASSERT_GT(Beside, 60) << "the wall in the light";
        if (Case.bCasts)
        {
            EXPECT_LT(Behind, Beside / 3) << Behind << " behind the block, " << Beside << " beside it";
            EXPECT_EQ(Renderer->GetStats().ShadowViewsDrawn, Case.bSpot ? 1 : 6);
        }
        else
        {
            EXPECT_GT(Behind, Beside * 3 / 4) << Behind << " behind the block, " << Beside << " beside it";
        }
    }
}

// The corridor's boxes (50 cm slabs and walls) under a sun raking low across the floor and a
// shadowed light near it: wherever nothing stands between light and floor, the floor shows just
// as it does with no shadows at all, and a pillar's shadow still falls.
TEST_F(FShadowTest, LowRakingLightLeavesNoAcneOnTheCorridorsBoxes)
{
    const auto Build = [this](bool bShadows) {
        Scene.Reset();
        Scene.Sun.Direction = FVector(1.0, 0.0, -0.18).GetSafeNormal();
        Scene.Sun.Intensity = 40.0f;
        Scene.Sun.bCastShadows = bShadows;
        FPointLightItem Lamp;
        Lamp.Location = FVector(1500, 0, 60);
        Lamp.Intensity = 3000.0f;
        Lamp.Radius = 1500.0f;
        Lamp.bCastShadows = bShadows;
        Scene.PointLights.push_back(Lamp);
        AddBox(FVector(1000, 0, -25), FVector(3000, 600, 50), FLinearColor(0.3f, 0.25f, 0.4f));
        AddBox(FVector(1000, -325, 200), FVector(3000, 50, 400), FLinearColor(0.3f, 0.25f, 0.4f));
        AddBox(FVector(1000, 325, 200), FVector(3000, 50, 400), FLinearColor(0.3f, 0.25f, 0.4f));
        AddBox(FVector(1900, -150, 150), FVector(40, 40, 300), FLinearColor(0.3f, 0.25f, 0.4f));
    };
    Look(FVector(0, 0, 170), FRotator(-12, 0, 0));
    Build(false);
    const FImage Plain = Draw();
    Build(true);
    const FImage Shadowed = Draw();
    EXPECT_GT(Renderer->GetStats().ShadowViewsDrawn, 1);
    int Different = 0;
    int Darker = 0;
    for (double X = 300.0; X <= 1400.0; X += 50.0)
    {
        for (double Y = -250.0; Y <= 250.0; Y += 50.0)
        {
            const int Before = At(Plain, FVector(X, Y, 0));
            const int After = At(Shadowed, FVector(X, Y, 0));
            if (Before < 0)
            {
                continue;
            }
            Different += std::abs(Before - After) > 6 ? 1 : 0;
        }
    }
    EXPECT_EQ(Different, 0) << "floor between the camera and the lamp, where nothing casts a shadow";
    // Beyond the lamp, the pillar's shadow in its light (toward +X) darkens the floor.
    for (double X = 2000.0; X <= 2300.0; X += 50.0)
    {
        const FVector Behind(X, -150.0 - (X - 1900.0) * 150.0 / 400.0, 0.0);
        const int Before = At(Plain, Behind);
        const int After = At(Shadowed, Behind);
        Darker += Before > 0 && After < Before - 10 ? 1 : 0;
    }
    EXPECT_GT(Darker, 0) << "the pillar's shadow";
}
