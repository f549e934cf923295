// Each shipped creature kind standing in a built corridor, drawn offscreen by the
// OpenGL renderer from a few metres away. Each picture is compared with the same
// view of the empty corridor: the pixels that changed are the creature's
// silhouette. The silhouettes are checked for structure (each fills its capsule's
// height on screen and no two kinds stand in the same outline, and an elite glows
// in the elite colour over the same body), never against stored images. With VORNA_KEEP_PICTURES set to a folder the pictures (with the
// creatures' tell lights on) are written there.
#include "CreatureTestWorld.h"

#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNPathway.h"

#include "Render/GameWindow.h"
#include "Render/LightComponents.h"
#include "Render/Material.h"
#include "Render/MaterialFiles.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneGather.h"
#include "Render/SceneView.h"
#include "Render/Screenshot.h"
#include "World/World.h"

#include "WorldPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int32 Width = 480;
constexpr int32 Height = 360;
constexpr int32 Grid = 16;

// The pixels where a picture differs from the empty corridor's, their box, and the outline
// laid over a grid of Grid x Grid cells: a square as high as the capsule's height on screen,
// standing on the outline's lowest row and centred on its middle, so outlines seen from
// different distances compare at one scale.
struct FSilhouette
{
    int32 Pixels = 0;
    int32 Left = Width, Right = 0, Top = Height, Bottom = 0;
    std::array<float, Grid * Grid> Cover = {};

    // Of the cells that either outline fills (over a third covered), the share that only one fills.
    double Differs(const FSilhouette& Other) const
    {
        int32 Either = 0;
        int32 Both = 0;
        for (size_t Cell = 0; Cell < Cover.size(); ++Cell)
        {
            const bool bThis = Cover[Cell] > 1.0f / 3.0f;
            const bool bOther = Other.Cover[Cell] > 1.0f / 3.0f;
            Either += bThis || bOther ? 1 : 0;
            Both += bThis && bOther ? 1 : 0;
        }
        return Either > 0 ? 1.0 - static_cast<double>(Both) / Either : 0.0;
    }
};

bool Changed(const FColor& A, const FColor& B)
{
    return std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B) > 40;
}

// Rows is the capsule's height on screen.
FSilhouette SilhouetteOf(const FImage& Shown, const FImage& Empty, double Rows)
{
    FSilhouette Out;
    double SumX = 0.0;
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            if (Changed(Shown.GetPixel(X, Y), Empty.GetPixel(X, Y)))
            {
                ++Out.Pixels;
                SumX += X;
                Out.Left = std::min(Out.Left, X);
                Out.Right = std::max(Out.Right, X);
                Out.Top = std::min(Out.Top, Y);
                Out.Bottom = std::max(Out.Bottom, Y);
            }
        }
    }
    const double Middle = Out.Pixels > 0 ? SumX / Out.Pixels : Width / 2.0;
    std::array<int32, Grid * Grid> Hits = {};
    std::array<int32, Grid * Grid> All = {};
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            const int32 CellX = static_cast<int32>(std::floor((X - Middle) / Rows * Grid + Grid / 2.0));
            const int32 CellY = static_cast<int32>(std::floor((Y - (Out.Bottom - Rows)) / Rows * Grid));
            if (CellX < 0 || CellX >= Grid || CellY < 0 || CellY >= Grid)
            {
                continue;
            }
            const size_t Cell = static_cast<size_t>(CellY * Grid + CellX);
            ++All[Cell];
            Hits[Cell] += Changed(Shown.GetPixel(X, Y), Empty.GetPixel(X, Y)) ? 1 : 0;
        }
    }
    for (size_t Cell = 0; Cell < All.size(); ++Cell)
    {
        Out.Cover[Cell] = All[Cell] > 0 ? static_cast<float>(Hits[Cell]) / All[Cell] : 0.0f;
    }
    return Out;
}

class FCreatureCorridorPictureTest : public TWorldPictureTest<FShippedCreatureTest, Width, Height>
{
protected:
    void SetUp() override
    {
        TWorldPictureTest::SetUp();
        if (IsSkipped())
        {
            return;
        }
        GetMutableDefault<UVNPathwaySettings>()->bClouds = false;
        Pathway = World->SpawnActor<AVNPathway>(FTransform(FVector(0.0, 0.0, 0.0)));
        Pathway->BuildFromSize(FVector(6000.0, 1200.0, 600.0));
    }

    // Along the corridor from Eye, level.
    FImage Picture(const FVector& Eye)
    {
        FMinimalViewInfo Camera;
        Camera.Location = Eye;
        Camera.Rotation = FRotator(0.0, 0.0, 0.0);
        return DrawWorld(*World, Camera);
    }

    void Keep(const FImage& Image, const std::string& Name)
    {
        if (const char* Folder = std::getenv("VORNA_KEEP_PICTURES"))
        {
            std::string Error;
            VNScreenshot::SavePng(Image, std::string(Folder) + "/" + Name + ".png", Error);
        }
    }

    AVNPathway* Pathway = nullptr;
    // A creature of the kind standing at Spot, turned three-quarters toward an eye along -X,
    // after a moment to settle into its idle.
    AVNCreature* Stand(const FVNCreatureKind& Kind, bool bElite = false)
    {
        AVNCreature* Creature = SpawnCreature(KindNamed(Kind.Name.c_str()), Spot, Player, bElite);
        Creature->SetTarget(nullptr);
        Creature->SetResting(true);
        Creature->SetActorRotation(FRotator(0.0, 235.0, 0.0));
        Step(40);
        return Creature;
    }

    // The mean colour of the pixels where Shown differs from Empty.
    static FLinearColor MeanWhereChanged(const FImage& Shown, const FImage& Empty)
    {
        double Sum[3] = {0.0, 0.0, 0.0};
        int32 Count = 0;
        for (int32 Y = 0; Y < Height; ++Y)
        {
            for (int32 X = 0; X < Width; ++X)
            {
                const FColor C = Shown.GetPixel(X, Y);
                if (Changed(C, Empty.GetPixel(X, Y)))
                {
                    Sum[0] += C.R;
                    Sum[1] += C.G;
                    Sum[2] += C.B;
                    ++Count;
                }
            }
        }
        const double N = std::max(Count, 1);
        return FLinearColor(static_cast<float>(Sum[0] / N), static_cast<float>(Sum[1] / N), static_cast<float>(Sum[2] / N), 1.0f);
    }

    // Where each creature stands, 15 m into the corridor.
    const FVector Spot = FVector(1500.0, 0.0, 0.0);
};
} // namespace

TEST_F(FCreatureCorridorPictureTest, EveryKindStandsInTheCorridorInAnOutlineOfItsOwn)
{
    std::vector<std::pair<std::string, FSilhouette>> Seen;
    for (const FVNCreatureKind& Kind : Creatures().Kinds)
    {
        SCOPED_TRACE(Kind.Name);
        const double Distance = 100.0 + Kind.Height * 90.0;
        const FVector Eye(Spot.X - Distance, 0.0, Kind.Height * 55.0);
        const FImage Empty = Picture(Eye);
        AVNCreature* Creature = Stand(Kind);
        Keep(Picture(Eye), "Corridor" + Kind.Name);
        // Its tell light brightens the corridor around it: the outline is taken without it.
        Creature->Tell->SetVisibility(false);
        // Seen from Distance through a 90 degree lens, the capsule's height spans this many rows.
        const double Rows = (Width / 2.0) * Kind.Height * 100.0 / Distance;
        const FSilhouette Outline = SilhouetteOf(Picture(Eye), Empty, Rows);
        ASSERT_GT(Outline.Pixels, 500) << "the creature shows";
        EXPECT_GT(Outline.Bottom - Outline.Top, 0.75 * Rows) << "as tall as its capsule";
        EXPECT_LT(Outline.Bottom - Outline.Top, 1.3 * Rows) << "what comes nearer the eye shows larger, no more";
        for (const auto& [Other, Before] : Seen)
        {
            EXPECT_GT(Outline.Differs(Before), 0.25) << "not in the outline of " << Other;
        }
        Seen.emplace_back(Kind.Name, Outline);
        Creature->Destroy();
        Step(1);
    }
}

TEST_F(FCreatureCorridorPictureTest, AnEliteGlowsInTheEliteColourOverItsBody)
{
    UVNCreatureSettings& S = Creatures();
    std::string Error;
    UMaterial* Overlay = VNMaterialFiles::LoadMaterial(S.EliteOverlay.ToString(), Error);
    ASSERT_NE(Overlay, nullptr) << Error;
    UMaterial::RegisterMaterial(S.EliteOverlay.ToString(), Overlay);
    const FVNCreatureKind& Kind = S.Kinds[static_cast<size_t>(KindNamed("Husk"))];
    const FVector Eye(Spot.X - (100.0 + Kind.Height * 90.0 * S.EliteSize), 0.0, Kind.Height * 55.0 * S.EliteSize);
    const FImage Empty = Picture(Eye);
    FLinearColor Means[2];
    for (const bool bElite : {false, true})
    {
        AVNCreature* Creature = Stand(Kind, bElite);
        Creature->Tell->SetVisibility(false);
        const FImage Shown = Picture(Eye);
        Keep(Shown, bElite ? "CorridorEliteHusk" : "CorridorPlainHusk");
        Means[bElite ? 1 : 0] = MeanWhereChanged(Shown, Empty);
        Creature->Destroy();
        Step(1);
    }
    UMaterial::RegisterMaterial(S.EliteOverlay.ToString(), nullptr);
    // The elite colour is orange: its red rises over its blue.
    const float Plain = Means[0].R - Means[0].B;
    const float Elite = Means[1].R - Means[1].B;
    EXPECT_GT(Elite, Plain + 25.0f) << Means[0].ToString() << " " << Means[1].ToString();
}
