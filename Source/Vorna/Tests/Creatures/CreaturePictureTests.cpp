// A creature of a shipped kind as the renderer draws it, on an offscreen
// window: its skinned body (a pale head, the kind's colour on the chest, a
// darker shade at the hips) stands where the one-colour box would stand.
#include "CreatureTestWorld.h"

#include "Vorna/Settings/VNCreatureSettings.h"

#include "Render/GameWindow.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneGather.h"
#include "Render/SceneView.h"
#include "Render/SkeletalMeshComponent.h"
#include "World/World.h"

#include "WorldPicture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int32 Width = 320;
constexpr int32 Height = 180;

int32 Brightness(const FColor& C)
{
    return C.R + C.G + C.B;
}

// The mean colour of the creature's pixels in rows From..To of its screen box
// (columns Left to Right): those much darker than the sky at the row's left edge.
FLinearColor FigureColour(const FImage& Image, int32 From, int32 To, int32 Left = 130, int32 Right = 190)
{
    double Sum[3] = {0.0, 0.0, 0.0};
    int32 Count = 0;
    for (int32 Y = From; Y <= To; ++Y)
    {
        const int32 Sky = Brightness(Image.GetPixel(100, Y));
        for (int32 X = Left; X < Right; ++X)
        {
            const FColor C = Image.GetPixel(X, Y);
            if (Brightness(C) < Sky - 100)
            {
                Sum[0] += C.R;
                Sum[1] += C.G;
                Sum[2] += C.B;
                ++Count;
            }
        }
    }
    EXPECT_GT(Count, 0) << "the creature shows in rows " << From << ".." << To;
    const double N = Count > 0 ? Count : 1;
    return FLinearColor(static_cast<float>(Sum[0] / N), static_cast<float>(Sum[1] / N), static_cast<float>(Sum[2] / N), 1.0f);
}

float Sum(const FLinearColor& C)
{
    return C.R + C.G + C.B;
}

class FCreaturePictureTest : public TWorldPictureTest<FShippedCreatureTest, Width, Height>
{
protected:
    // A camera 100 above the floor, 300 in front of a creature of the kind that runs toward it.
    FImage PictureOf(const char* Kind)
    {
        Shown = SpawnCreature(KindNamed(Kind), FVector(-1500.0, 0.0, 0.0), Player);
        Step(3);
        FMinimalViewInfo Camera;
        Camera.Location = FVector(-1200.0, 0.0, 100.0);
        Camera.Rotation = FRotator(0.0, 180.0, 0.0);
        return DrawWorld(*World, Camera);
    }

    // The screen row of a bone of the model, about 300 ahead: a pinhole of 90 degrees across,
    // the camera's height in the middle row.
    int32 RowOf(const char* Bone) const
    {
        const FVector At = Shown->Model->GetSocketTransform(Bone).GetLocation();
        const double Ahead = -1200.0 - At.X;
        return static_cast<int32>(Height / 2 - (Width / 2.0) * (At.Z - 100.0) / Ahead);
    }

    AVNCreature* Shown = nullptr;
};
} // namespace

// Rows of a Clutcher 300 ahead, found from where its head, chest and pelvis stand.
TEST_F(FCreaturePictureTest, AShippedKindIsDrawnAsItsSkinnedBody)
{
    const FImage Image = PictureOf("Clutcher");
    EXPECT_EQ(Renderer->GetStats().SkeletalMeshesDrawn, 1);
    const int32 HeadRow = RowOf("head");
    const FLinearColor Head = FigureColour(Image, HeadRow - 6, HeadRow - 2);
    const FLinearColor Chest = FigureColour(Image, RowOf("chest") - 4, RowOf("chest") + 4);
    // The middle only: the long arms hang beside the hips.
    const FLinearColor Hips = FigureColour(Image, RowOf("pelvis") - 3, RowOf("pelvis") + 3, 152, 168);
    EXPECT_GT(Chest.G, Chest.R + 10.0f) << "the kind's green on the chest " << Chest.ToString();
    EXPECT_GT(Chest.G, Chest.B + 10.0f) << Chest.ToString();
    EXPECT_GT(Head.R / Head.G, Chest.R / Chest.G + 0.08f) << "a paler hide on the head " << Head.ToString();
    EXPECT_LT(Sum(Hips), 0.9f * Sum(Chest)) << "a darker shade at the hips " << Hips.ToString();
}

TEST_F(FCreaturePictureTest, WithoutItsMeshTheKindIsTheOneColourBox)
{
    Creatures().Kinds[static_cast<size_t>(KindNamed("Clutcher"))].Mesh = FSoftObjectPath();
    const FImage Image = PictureOf("Clutcher");
    EXPECT_EQ(Renderer->GetStats().SkeletalMeshesDrawn, 0);
    const FLinearColor Top = FigureColour(Image, 40, 52);
    const FLinearColor Chest = FigureColour(Image, 60, 72);
    EXPECT_NEAR(Top.R / Top.G, Chest.R / Chest.G, 0.05f) << Top.ToString() << " " << Chest.ToString();
}
