// The bar as players see it: the thickness grid turned into one closed solid (top and
// bottom faces meeting along the silhouette, found by marching squares over the
// smoothed thickness), with per-vertex normals and colours (red: how thin the metal
// is; green: how far outside the pattern it lies once the grind layout is taken), and
// the top face and silhouette lists the smithy overlay draws from. The builder keeps
// its buffers between builds so a rebuild allocates nothing once warm; one builder
// serves one bar (the workpiece owns it).
#pragma once
#include "Core/Color.h"
#include "Core/CoreTypes.h"
#include "Core/Vector.h"
#include "Core/Vector2D.h"

#include <vector>

struct FVNBarGrid;
struct FVNForgePattern;
class UVNForgingSettings;

struct FVNBarMesh
{
    // The bar's local centimetres: x = grid x x 100, y = -grid y x 100, z up from the middle plane.
    std::vector<FVector> Vertices;
    std::vector<int32> Triangles;
    std::vector<FVector> Normals;
    std::vector<FLinearColor> Colours;

    // For the overlay, in grid metres: the top face's points, the metal's thickness at
    // each (0 on the silhouette), its triangles, and the silhouette's segments two by two.
    std::vector<FVector2D> TopPoints;
    std::vector<float> TopHeights;
    std::vector<int32> TopTriangles;
    std::vector<FVector2D> OutlineSegments;
};

// Where the pattern lies for the green colour; none leaves green at 0.
struct FVNOutlineTint
{
    const FVNForgePattern* Pattern = nullptr;
    double OriginX = 0.0;
    double OriginY = 0.0;
};

class FVNBarMeshBuilder
{
public:
    // False for an unusable grid (Out is left as it was).
    bool Build(const FVNBarGrid& Grid, const UVNForgingSettings& Settings, const FVNOutlineTint& Tint, FVNBarMesh& Out);

private:
    void SmoothAndThreshold(const FVNBarGrid& Grid, const UVNForgingSettings& Settings);
    void MarchSquares(const FVNBarGrid& Grid, FVNBarMesh& Out);
    int32 CornerVertex(const FVNBarGrid& Grid, int32 Column, int32 Row, bool bTop, FVNBarMesh& Out);
    int32 CrossingVertex(const FVNBarGrid& Grid, int32 CellA, int32 CellB, bool bTop, FVNBarMesh& Out);
    void AddPolygon(const std::vector<int32>& Polygon, bool bTop, FVNBarMesh& Out);
    void AddTriangle(int32 A, int32 B, int32 C, bool bTop, FVNBarMesh& Out);
    void ComputeNormals(FVNBarMesh& Out) const;
    void ComputeColours(const FVNBarGrid& Grid, const FVNOutlineTint& Tint, FVNBarMesh& Out) const;
    void FillOverlayLists(FVNBarMesh& Out);

    std::vector<float> Smoothed;
    std::vector<float> Field;
    // Vertex of each cell on the top and bottom face (-1: not made yet).
    std::vector<int32> TopCorner;
    std::vector<int32> BottomCorner;
    // Crossing vertices of each grid edge: along a row (i to i + 1) and across it (j to j + 1), top and bottom.
    std::vector<int32> RowCrossing[2];
    std::vector<int32> ColumnCrossing[2];
    // Per vertex: the metal's thickness for the overlay, and whether it lies on the silhouette.
    std::vector<float> Recorded;
    std::vector<uint8> bSilhouette;
    std::vector<uint8> bTopFace;
    std::vector<int32> TopIndex;
    std::vector<int32> Polygon;
    int32 TopTriangleCount = 0;
    float MinThickness = 0.0f;
};
