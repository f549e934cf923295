// The bar on the anvil as the renderer draws it, on an offscreen window, at three
// heats: cold it shows its metal (never black), hotter it glows more and more in
// the heat's red; without the forge bar material it falls back to the basic one.
// Colours are averaged over the floating copy in the middle of the close-up view.
#include "SmithyTestWorld.h"

#include "Vorna/Crafting/BarGrid/VNBarHeat.h"

#include "Render/GameWindow.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/PlayerView.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneGather.h"
#include "Render/SceneView.h"
#include "Render/Screenshot.h"

#include "Core/Paths.h"
#include "WorldPicture.h"

#include <cstdlib>

namespace
{
constexpr int32 Width = 320;
constexpr int32 Height = 180;
const char* const BarLook = "/Game/Forging/M_ForgeBar.M_ForgeBar";

struct FBarColour
{
    double R = 0.0;
    double G = 0.0;
    double B = 0.0;
    double Brightness() const { return R + G + B; }
};

class FBarLookPictureTest : public TWorldPictureTest<FSmithAtWorkTest, Width, Height>
{
protected:
    // The renderer goes before the material it drew with is given back.
    void TearDown() override
    {
        Renderer.reset();
        UMaterial::RegisterMaterial(BarLook, nullptr);
        TWorldPictureTest::TearDown();
    }

    // The bar at the anvil at Heat, seen through the player's close-up; the picture is kept for
    // a person to look at when VORNA_KEEP_PICTURES names a folder.
    FImage PictureAt(float Heat, const char* Name)
    {
        Bar()->Heat = Heat;
        Step(1);
        FMinimalViewInfo Camera;
        EXPECT_TRUE(VNView::CalcPlayerView(*Player, 0.0f, Camera));
        FImage Image = DrawWorld(*World, Camera);
        if (const char* Keep = std::getenv("VORNA_KEEP_PICTURES"); Keep && *Keep)
        {
            std::string Error;
            VNScreenshot::SavePng(Image, std::string(Keep) + "/" + Name + ".png", Error);
        }
        return Image;
    }

    // The mean colour of the middle strip, where the floating copy lies across the view.
    static FBarColour MiddleOf(const FImage& Image)
    {
        FBarColour Sum;
        int32 Count = 0;
        for (int32 Y = Height / 2 - 3; Y <= Height / 2 + 3; ++Y)
        {
            for (int32 X = Width * 2 / 5; X < Width * 3 / 5; ++X)
            {
                const FColor C = Image.GetPixel(X, Y);
                Sum.R += C.R;
                Sum.G += C.G;
                Sum.B += C.B;
                ++Count;
            }
        }
        return FBarColour{Sum.R / Count, Sum.G / Count, Sum.B / Count};
    }

    void StartAtTheAnvil()
    {
        ASSERT_TRUE(Pick("Gladius", "Iron"));
        // Out of practice, so the bar keeps the heat the test gives it.
        Smithy->bPractice = false;
        WorkAt(EVNStation::Anvil);
        Step(static_cast<int32>(Forging().CameraBlend / 0.02f) + 3);
        ASSERT_TRUE(Bar()->IsFloating());
    }

};
} // namespace

TEST_F(FBarLookPictureTest, TheBarShowsItsMetalColdAndGlowsBrighterRedAsItHeats)
{
    StartAtTheAnvil();
    ASSERT_NE(Bar()->GetTint(), nullptr);
    ASSERT_EQ(Bar()->GetTint()->GetParent(), UMaterial::FindMaterial(BarLook)) << "the shipped forge bar material";

    const FBarColour Cold = MiddleOf(PictureAt(20.0f, "BarCold"));
    const FBarColour Warm = MiddleOf(PictureAt(800.0f, "BarWarm"));
    const FBarColour Hot = MiddleOf(PictureAt(1150.0f, "BarHot"));
    EXPECT_GT(Cold.Brightness(), 90.0) << "cold iron is grey, not black";
    EXPECT_LT(std::abs(Cold.R - Cold.B), 30.0) << "and not red: " << Cold.R << " " << Cold.G << " " << Cold.B;
    EXPECT_GT(Warm.R, Cold.R + 25.0) << "glowing at 800 C";
    EXPECT_GT(Warm.R, Warm.B + 40.0) << "in the heat's red";
    EXPECT_GT(Hot.Brightness(), Warm.Brightness() + 40.0) << "brighter still at 1150 C";
}

TEST_F(FBarLookPictureTest, TheLookSettingsReachTheMaterialEveryFrame)
{
    StartAtTheAnvil();
    UVNForgingSettings& Settings = Forging();
    Settings.BarGlow = 2.0f;
    Settings.BarThinGlow = 0.5f;
    Settings.BarScale = 0.0f;
    Bar()->Heat = 1100.0f;
    Step(1);
    const UMaterialInstanceDynamic& Tint = *Bar()->GetTint();
    FLinearColor Glow;
    ASSERT_TRUE(Tint.GetVectorParameterValue("Glow", Glow));
    const FLinearColor Heat = HeatColour(Bar()->Heat, *Bar()->GetMaterial());
    EXPECT_NEAR(Glow.R, Heat.R * 2.0f, 1e-4) << "full glow from 900 C, times BarGlow";
    const FSurfaceShading Shading = FSurfaceShading::FromMaterial(Tint);
    EXPECT_EQ(Shading.Model, EShadingModel::HotMetal);
    EXPECT_FLOAT_EQ(Shading.ThinGlow, 0.5f);
    EXPECT_FLOAT_EQ(Shading.Mottle, 0.0f);
    EXPECT_FLOAT_EQ(Shading.Metallic, Settings.BarMetallic);
    EXPECT_FLOAT_EQ(Shading.OutsideTint, 0.0f) << "only at the wheel with the grind layout taken";

    const double Dim = MiddleOf(PictureAt(1100.0f, "BarGlow2")).Brightness();
    Settings.BarGlow = 0.0f;
    const double Unlit = MiddleOf(PictureAt(1100.0f, "BarGlow0")).Brightness();
    EXPECT_GT(Dim, Unlit + 60.0) << "BarGlow 0 puts the glow out";
}
