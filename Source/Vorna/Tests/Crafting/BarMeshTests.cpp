// The bar's drawn solid from the grid: how many vertices a block of metal makes and
// where the silhouette lies, that the solid is closed and faces outward, the colours
// (thin red at the edge, green outside the pattern) and the overlay's top face.
#include "ForgeTestSupport.h"

#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/VNBarMesh.h"

#include "Core/Box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <map>
#include <utility>

namespace
{
// A grid of Along x Across cells of 4 mm with a W x H block of metal Thick metres thick at its middle.
FVNBarGrid Block(int32 Along, int32 Across, int32 W, int32 H, float Thick)
{
    FVNBarGrid Grid;
    Grid.Along = Along;
    Grid.Across = Across;
    Grid.Cell = 0.004f;
    Grid.Thickness.assign(static_cast<size_t>(Along) * Across, 0.0f);
    const int32 I0 = (Along - W) / 2;
    const int32 J0 = (Across - H) / 2;
    for (int32 J = J0; J < J0 + H; ++J)
    {
        for (int32 I = I0; I < I0 + W; ++I)
        {
            Grid.Thickness[static_cast<size_t>(J) * Along + I] = Thick;
        }
    }
    return Grid;
}

class FBarMeshTest : public ::testing::Test
{
protected:
    void SetUp() override { Forging.Settings().SurfaceSmoothing = 0.0f; }
    FShippedForging Forging;
    FVNBarMeshBuilder Builder;
    FVNBarMesh Mesh;
};
} // namespace

TEST_F(FBarMeshTest, ABlockOfMetalMakesVerticesAndBoundsThatFollowTheGrid)
{
    const struct
    {
        int32 Along, Across, W, H;
    } Cases[] = {{12, 12, 4, 4}, {40, 14, 30, 6}, {206, 27, 180, 9}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.W << " x " << Case.H);
        const float Thick = 0.006f;
        ASSERT_TRUE(Builder.Build(Block(Case.Along, Case.Across, Case.W, Case.H, Thick), Forging.Settings(), {}, Mesh));
        // Per face: a vertex per metal cell, one per edge crossing the silhouette, a centre per edge square.
        const int32 Perimeter = 2 * (Case.W + Case.H);
        EXPECT_EQ(static_cast<int32>(Mesh.Vertices.size()), 2 * Case.W * Case.H + 2 * Perimeter + 2 * (Perimeter - 4));
        EXPECT_EQ(Mesh.Normals.size(), Mesh.Vertices.size());
        EXPECT_EQ(Mesh.Colours.size(), Mesh.Vertices.size());
        // The edge lies where the metal falls to 40 % of its thickness: 0.6 of a cell beyond the last cell's middle.
        const FBox Box(Mesh.Vertices);
        EXPECT_NEAR(Box.Max.X, (Case.W / 2.0 + 0.1) * 0.4, 1e-4);
        EXPECT_NEAR(Box.Min.X, -(Case.W / 2.0 + 0.1) * 0.4, 1e-4);
        EXPECT_NEAR(Box.Max.Y, (Case.H / 2.0 + 0.1) * 0.4, 1e-4);
        EXPECT_NEAR(Box.Max.Z, Thick * 50.0, 1e-5);
        EXPECT_NEAR(Box.Min.Z, -Thick * 50.0, 1e-5);
    }
}

TEST_F(FBarMeshTest, TheStockBarIsOneClosedSolidFacingOutward)
{
    const FVNForgePattern& Gladius = Forging.Pattern("Gladius");
    const FVNBarGrid Stock = MakeStockBar(Gladius, Forging.Settings());
    ASSERT_TRUE(Builder.Build(Stock, Forging.Settings(), {}, Mesh));
    // The top and bottom faces meet on vertices of their own at the same places: edges are matched by position.
    auto Key = [&](int32 V) {
        const FVector& P = Mesh.Vertices[static_cast<size_t>(V)];
        return std::make_tuple(std::llround(P.X * 1e4), std::llround(P.Y * 1e4), std::llround(P.Z * 1e4));
    };
    using FPoint = decltype(Key(0));
    std::map<std::pair<FPoint, FPoint>, int32> Edges;
    for (size_t T = 0; T < Mesh.Triangles.size(); T += 3)
    {
        for (int32 K = 0; K < 3; ++K)
        {
            ++Edges[{Key(Mesh.Triangles[T + K]), Key(Mesh.Triangles[T + (K + 1) % 3])}];
        }
    }
    for (const auto& [Edge, Count] : Edges)
    {
        // Closed and consistently wound: every edge once each way.
        ASSERT_EQ(Count, 1);
        ASSERT_EQ(Edges.count({Edge.second, Edge.first}), 1u);
    }
    for (size_t V = 0; V < Mesh.Vertices.size(); ++V)
    {
        if (std::abs(Mesh.Vertices[V].Z) > 0.01)
        {
            ASSERT_GT(Mesh.Normals[V].Z * Mesh.Vertices[V].Z, 0.0) << "vertex " << V << " faces into the bar";
        }
    }
    EXPECT_FALSE(Mesh.TopTriangles.empty());
    EXPECT_EQ(Mesh.TopPoints.size(), Mesh.TopHeights.size());
    EXPECT_FALSE(Mesh.OutlineSegments.empty());
}

TEST_F(FBarMeshTest, RedIsThinnessAndGreenIsMetalOutsideThePattern)
{
    const FVNForgePattern& Knife = Forging.Pattern("Knife");
    const FVNBarGrid Stock = MakeStockBar(Knife, Forging.Settings());
    const FVector2D Origin = Stock.PatternOrigin(Stock.FindMetalSpan(Forging.Settings().MinThickness), Knife, Forging.Settings());
    ASSERT_TRUE(Builder.Build(Stock, Forging.Settings(), {&Knife, Origin.X, Origin.Y}, Mesh));
    double Highest = 0.0;
    for (const FVector& V : Mesh.Vertices)
    {
        Highest = std::max(Highest, std::abs(V.Z));
    }
    bool bAnyOutside = false;
    for (size_t V = 0; V < Mesh.Vertices.size(); ++V)
    {
        const FVector& P = Mesh.Vertices[V];
        if (P.Z == 0.0)
        {
            EXPECT_FLOAT_EQ(Mesh.Colours[V].R, 1.0f) << "the silhouette is the thinnest";
        }
        if (std::abs(P.Z) == Highest)
        {
            EXPECT_FLOAT_EQ(Mesh.Colours[V].R, 0.0f);
        }
        const double Distance = OutlineDistance(Knife, Origin.X, Origin.Y, FVector2D(P.X * 0.01, -P.Y * 0.01));
        if (Distance >= Stock.Cell * 0.5)
        {
            EXPECT_FLOAT_EQ(Mesh.Colours[V].G, 1.0f);
            bAnyOutside = true;
        }
        else if (Distance < -Stock.Cell)
        {
            EXPECT_FLOAT_EQ(Mesh.Colours[V].G, 0.0f);
        }
    }
    EXPECT_TRUE(bAnyOutside) << "stock is wider than the knife";

    ASSERT_TRUE(Builder.Build(Stock, Forging.Settings(), {}, Mesh));
    for (const FLinearColor& Colour : Mesh.Colours)
    {
        ASSERT_EQ(Colour.G, 0.0f) << "no green before the grind layout";
    }
}

TEST_F(FBarMeshTest, AnUnusableGridLeavesTheLastBuild)
{
    ASSERT_TRUE(Builder.Build(Block(12, 12, 4, 4, 0.005f), Forging.Settings(), {}, Mesh));
    const size_t Vertices = Mesh.Vertices.size();
    FVNBarGrid Broken = Block(12, 12, 4, 4, 0.005f);
    Broken.Thickness.pop_back();
    EXPECT_FALSE(Builder.Build(Broken, Forging.Settings(), {}, Mesh));
    EXPECT_EQ(Mesh.Vertices.size(), Vertices);
}
