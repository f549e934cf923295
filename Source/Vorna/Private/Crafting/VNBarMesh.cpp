/*
 * Turns a thickness grid into a mesh whose upper and lower faces meet at height 0 along the
 * metal's edge. Build smooths the grid, derives a field that is 0 or more inside the metal, runs
 * marching squares over it for both faces, then adds normals, colours and the overlay lists. The
 * steps pass their results on through member buffers, so their order matters. Recorded,
 * bSilhouette and bTopFace run parallel to Out.Vertices: whatever adds a vertex must add one entry
 * to each of them.
 */
#include "Vorna/Crafting/VNBarMesh.h"

#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
// 3 x 3 neighbourhood of a cell, cells outside the grid counting 0: the sum and the largest.
template <class TValue>
void Neighbourhood(const std::vector<TValue>& Values, int32 Along, int32 Across, int32 I, int32 J, TValue& Sum, TValue& Max)
{
    if (I > 0 && J > 0 && I + 1 < Along && J + 1 < Across)
    {
        // Inside the grid: the nine reads without bounds.
        const TValue* Up = Values.data() + static_cast<size_t>(J - 1) * Along + I;
        const TValue* Mid = Up + Along;
        const TValue* Down = Mid + Along;
        Sum = Up[-1] + Up[0] + Up[1] + Mid[-1] + Mid[0] + Mid[1] + Down[-1] + Down[0] + Down[1];
        Max = std::max({Up[-1], Up[0], Up[1], Mid[-1], Mid[0], Mid[1], Down[-1], Down[0], Down[1]});
        return;
    }
    Sum = 0;
    Max = 0;
    for (int32 Row = std::max(J - 1, 0); Row <= std::min(J + 1, Across - 1); ++Row)
    {
        const TValue* Line = Values.data() + static_cast<size_t>(Row) * Along;
        for (int32 Column = std::max(I - 1, 0); Column <= std::min(I + 1, Along - 1); ++Column)
        {
            Sum += Line[Column];
            Max = std::max(Max, Line[Column]);
        }
    }
}
} // namespace

bool FVNBarMeshBuilder::Build(const FVNBarGrid& Grid, const UVNForgingSettings& Settings, const FVNOutlineTint& Tint,
                              FVNBarMesh& Out)
{
    if (Grid.Along < 1 || Grid.Across < 1 || Grid.Thickness.size() != static_cast<size_t>(Grid.Along) * Grid.Across)
    {
        // Out keeps its former contents here, as it is cleared only once the grid has passed.
        return false;
    }
    Out.Vertices.clear();
    Out.Triangles.clear();
    Recorded.clear();
    bSilhouette.clear();
    bTopFace.clear();
    TopTriangleCount = 0;
    MinThickness = Settings.MinThickness;
    SmoothAndThreshold(Grid, Settings);
    MarchSquares(Grid, Out);
    ComputeNormals(Out);
    ComputeColours(Grid, Tint, Out);
    FillOverlayLists(Out);
    return true;
}

void FVNBarMeshBuilder::SmoothAndThreshold(const FVNBarGrid& Grid, const UVNForgingSettings& Settings)
{
    const int32 A = Grid.Along;
    const int32 B = Grid.Across;
    const float Smoothing = FMath::Clamp(Settings.SurfaceSmoothing, 0.0f, 1.0f);
    Smoothed.resize(Grid.Thickness.size());
    Field.resize(Grid.Thickness.size());
    for (int32 J = 0; J < B; ++J)
    {
        for (int32 I = 0; I < A; ++I)
        {
            float Sum = 0.0f;
            float Max = 0.0f;
            Neighbourhood(Grid.Thickness, A, B, I, J, Sum, Max);
            const float T = Grid.Thickness[static_cast<size_t>(J) * A + I];
            // The divisor stays 9 at the border too: a corner cell in an even field of 9 has Sum
            // 36 and mean 4, so a Smoothing of 0.5 brings it to 6.5.
            Smoothed[static_cast<size_t>(J) * A + I] = T + (Sum / 9.0f - T) * Smoothing;
        }
    }
    const float Floor = 0.5f * Settings.MinThickness;
    // This needs a second pass, because a Field value reads the finished smoothed values of all
    // its neighbours.
    for (int32 J = 0; J < B; ++J)
    {
        for (int32 I = 0; I < A; ++I)
        {
            float Sum = 0.0f;
            float Max = 0.0f;
            Neighbourhood(Smoothed, A, B, I, J, Sum, Max);
            const size_t Cell = static_cast<size_t>(J) * A + I;
            // The edge lies where the metal falls to 40 % of the thickest nearby, never below half the thinnest made.
            Field[Cell] = Smoothed[Cell] - std::max(0.4f * Max, Floor);
        }
    }
}

void FVNBarMeshBuilder::MarchSquares(const FVNBarGrid& Grid, FVNBarMesh& Out)
{
    const int32 A = Grid.Along;
    const int32 B = Grid.Across;
    TopCorner.assign(Grid.Thickness.size(), -1);
    BottomCorner.assign(Grid.Thickness.size(), -1);
    for (int32 Face = 0; Face < 2; ++Face)
    {
        RowCrossing[Face].assign(Grid.Thickness.size(), -1);
        ColumnCrossing[Face].assign(Grid.Thickness.size(), -1);
    }
    // A square spans four neighbouring cell centres, so a grid one cell long or wide has none and
    // ends as an empty mesh, though Build still returns true.
    for (int32 J = 1; J < B; ++J)
    {
        for (int32 I = 0; I + 1 < A; ++I)
        {
            // The corners go round the square, so the points gathered below follow the polygon's
            // rim in order.
            const int32 Corners[4] = {(J - 1) * A + I, (J - 1) * A + I + 1, J * A + I + 1, J * A + I};
            bool bAny = false;
            for (int32 Corner : Corners)
            {
                bAny = bAny || Field[static_cast<size_t>(Corner)] >= 0.0f;
            }
            if (!bAny)
            {
                continue;
            }
            for (bool bTop : {true, false})
            {
                Polygon.clear();
                // A corner inside adds itself, and a side whose ends differ adds a crossing. One
                // corner inside gives 3 points, two adjacent ones 4 and three 5. Two opposite ones
                // give 6, which joins them across the middle instead of leaving two pieces.
                for (int32 K = 0; K < 4; ++K)
                {
                    const int32 Here = Corners[K];
                    const int32 Next = Corners[(K + 1) % 4];
                    const bool bIn = Field[static_cast<size_t>(Here)] >= 0.0f;
                    if (bIn)
                    {
                        Polygon.push_back(CornerVertex(Grid, Here % A, Here / A, bTop, Out));
                    }
                    if (bIn != (Field[static_cast<size_t>(Next)] >= 0.0f))
                    {
                        Polygon.push_back(CrossingVertex(Grid, Here, Next, bTop, Out));
                    }
                }
                AddPolygon(Polygon, bTop, Out);
            }
        }
    }
}

// Makes the vertex on the first request and returns the same index to the other squares that touch
// the cell, so ComputeNormals can blend across them. Top and bottom have separate vertices.
int32 FVNBarMeshBuilder::CornerVertex(const FVNBarGrid& Grid, int32 Column, int32 Row, bool bTop, FVNBarMesh& Out)
{
    const size_t Cell = static_cast<size_t>(Row) * Grid.Along + Column;
    int32& Index = bTop ? TopCorner[Cell] : BottomCorner[Cell];
    if (Index >= 0)
    {
        return Index;
    }
    const double C = Grid.Cell * 100.0;
    // Half the thickness goes to each side of height 0, at 100 mesh units to one grid unit: a
    // smoothed 0.04 gives 2 on top and -2 below.
    const double Z = (bTop ? 50.0 : -50.0) * Smoothed[Cell];
    Index = static_cast<int32>(Out.Vertices.size());
    // Y falls as the row number rises. ComputeColours and FillOverlayLists turn it back when they
    // need grid positions, so the three must agree.
    Out.Vertices.emplace_back((Column + 0.5 - Grid.Along / 2.0) * C, (Grid.Across / 2.0 - (Row + 0.5)) * C, Z);
    float Thickness = Grid.Thickness[Cell];
    // The recorded value is the raw thickness, not the smoothed one. A cell that fails the solid
    // test takes the largest of its 3 x 3 neighbourhood, so a 1 beside an 8 records 8.
    if (!Grid.IsSolidCell(Column, Row, MinThickness))
    {
        float Sum = 0.0f;
        Neighbourhood(Grid.Thickness, Grid.Along, Grid.Across, Column, Row, Sum, Thickness);
    }
    Recorded.push_back(bTop ? Thickness : 0.0f);
    bSilhouette.push_back(0);
    bTopFace.push_back(bTop && Z > 0.0 ? 1 : 0);
    return Index;
}

int32 FVNBarMeshBuilder::CrossingVertex(const FVNBarGrid& Grid, int32 CellA, int32 CellB, bool bTop, FVNBarMesh& Out)
{
    const int32 A = Grid.Along;
    // Two squares that share a side name its ends in opposite order; the lower cell index gives
    // both the same key.
    const int32 Low = std::min(CellA, CellB);
    // Squares need at least two columns, so cells one above the other differ by 2 or more and a
    // difference of 1 means neighbours in a row.
    const bool bAlongRow = std::abs(CellA - CellB) == 1;
    int32& Index = (bAlongRow ? RowCrossing : ColumnCrossing)[bTop ? 0 : 1][static_cast<size_t>(Low)];
    if (Index >= 0)
    {
        return Index;
    }
    const float Fa = Field[static_cast<size_t>(CellA)];
    const float Fb = Field[static_cast<size_t>(CellB)];
    // The ends lie on opposite sides of 0, so Fa / (Fa - Fb) is the crossing's share from A whichever end is inside.
    const double Span = static_cast<double>(Fa) - Fb;
    // Fields of 3 and -1 put the crossing 3 / 4 of the way from A to B. Between columns 4 and 5 of
    // 10 that is 4.75 + 0.5 - 5 = 0.25 cells past the middle.
    const double U = std::abs(Span) > 1e-7 ? FMath::Clamp(Fa / Span, 0.0, 1.0) : 0.5;
    const int32 Ia = CellA % A;
    const int32 Ja = CellA / A;
    const int32 Ib = CellB % A;
    const int32 Jb = CellB / A;
    const double C = Grid.Cell * 100.0;
    Index = static_cast<int32>(Out.Vertices.size());
    Out.Vertices.emplace_back(((Ib - Ia) * U + Ia + 0.5 - A / 2.0) * C, -((Jb - Ja) * U + Ja + 0.5 - Grid.Across / 2.0) * C, 0.0);
    Recorded.push_back(0.0f);
    // Only the top's crossings are marked. The bottom's lie at the same places but are vertices of
    // their own, so each face keeps its own normals along the edge.
    bSilhouette.push_back(bTop ? 1 : 0);
    bTopFace.push_back(0);
    return Index;
}

void FVNBarMeshBuilder::AddPolygon(const std::vector<int32>& Points, bool bTop, FVNBarMesh& Out)
{
    const size_t Count = Points.size();
    if (Count < 3)
    {
        return;
    }
    bool bAllCorners = true;
    for (int32 Point : Points)
    {
        // A bottom crossing carries no silhouette mark, so its height of 0 is what tells it from a
        // corner.
        bAllCorners = bAllCorners && bSilhouette[static_cast<size_t>(Point)] == 0 && Out.Vertices[static_cast<size_t>(Point)].Z != 0.0;
    }
    if (Count == 3)
    {
        AddTriangle(Points[0], Points[1], Points[2], bTop, Out);
        return;
    }
    if (Count == 4 && bAllCorners)
    {
        AddTriangle(Points[0], Points[1], Points[2], bTop, Out);
        AddTriangle(Points[0], Points[2], Points[3], bTop, Out);
        return;
    }
    // Other polygons are fanned round their middle. Cutting a six-point one from a crossing could
    // join crossings straight through the metal, and FillOverlayLists would take that cut for
    // outline. With the fan, a side between two crossings is a side of the polygon itself.
    FVector Centre(0.0, 0.0, 0.0);
    for (int32 Point : Points)
    {
        Centre += Out.Vertices[static_cast<size_t>(Point)];
    }
    Centre = Centre / static_cast<double>(Count);
    const int32 Middle = static_cast<int32>(Out.Vertices.size());
    Out.Vertices.push_back(Centre);
    Recorded.push_back(0.0f);
    bSilhouette.push_back(0);
    bTopFace.push_back(bTop && Centre.Z > 0.0 ? 1 : 0);
    for (size_t K = 0; K < Count; ++K)
    {
        AddTriangle(Middle, Points[K], Points[(K + 1) % Count], bTop, Out);
    }
}

void FVNBarMeshBuilder::AddTriangle(int32 A, int32 B, int32 C, bool bTop, FVNBarMesh& Out)
{
    if (A == B || B == C || A == C)
    {
        return;
    }
    const FVector& Pa = Out.Vertices[static_cast<size_t>(A)];
    const FVector& Pb = Out.Vertices[static_cast<size_t>(B)];
    const FVector& Pc = Out.Vertices[static_cast<size_t>(C)];
    // Twice the signed area seen from above. The rings from MarchSquares run clockwise in this
    // view because Y is flipped, so it is the top triangles that get swapped.
    const double Turn = (Pb.X - Pa.X) * (Pc.Y - Pa.Y) - (Pb.Y - Pa.Y) * (Pc.X - Pa.X);
    // Counter-clockwise seen from above faces up: top triangles so, bottom ones the other way.
    if ((Turn > 0.0) != bTop)
    {
        std::swap(B, C);
    }
    Out.Triangles.insert(Out.Triangles.end(), {A, B, C});
    TopTriangleCount += bTop ? 1 : 0;
}

// Sums the face directions at each shared vertex, then normalises. It relies on the winding set by
// AddTriangle: a triangle turned the wrong way would cancel its neighbours instead of adding to
// them.
void FVNBarMeshBuilder::ComputeNormals(FVNBarMesh& Out) const
{
    Out.Normals.assign(Out.Vertices.size(), FVector(0.0, 0.0, 0.0));
    for (size_t T = 0; T + 2 < Out.Triangles.size(); T += 3)
    {
        const int32 A = Out.Triangles[T];
        const int32 B = Out.Triangles[T + 1];
        const int32 C = Out.Triangles[T + 2];
        // Unnormalised: larger triangles weigh more.
        const FVector Face = FVector::CrossProduct(Out.Vertices[static_cast<size_t>(B)] - Out.Vertices[static_cast<size_t>(A)],
                                                   Out.Vertices[static_cast<size_t>(C)] - Out.Vertices[static_cast<size_t>(A)]);
        Out.Normals[static_cast<size_t>(A)] += Face;
        Out.Normals[static_cast<size_t>(B)] += Face;
        Out.Normals[static_cast<size_t>(C)] += Face;
    }
    for (FVector& Normal : Out.Normals)
    {
        Normal = Normal.GetSafeNormal();
    }
}

void FVNBarMeshBuilder::ComputeColours(const FVNBarGrid& Grid, const FVNOutlineTint& Tint, FVNBarMesh& Out) const
{
    // The scale is this mesh's own greatest height, so Thin is relative: 0 at the thickest place,
    // 0.75 at a quarter of that height and 1 at the edge.
    double Highest = 0.0;
    for (const FVector& Vertex : Out.Vertices)
    {
        Highest = std::max(Highest, std::abs(Vertex.Z));
    }
    Out.Colours.resize(Out.Vertices.size());
    for (size_t V = 0; V < Out.Vertices.size(); ++V)
    {
        const FVector& Vertex = Out.Vertices[V];
        const float Thin = Highest > 0.0 ? 1.0f - static_cast<float>(FMath::Clamp(std::abs(Vertex.Z) / Highest, 0.0, 1.0)) : 0.0f;
        float Outside = 0.0f;
        if (Tint.Pattern)
        {
            const double Distance = OutlineDistance(*Tint.Pattern, Tint.OriginX, Tint.OriginY,
                                                    FVector2D(Vertex.X * 0.01, -Vertex.Y * 0.01));
            // The change is spread over one cell: a distance of 0 gives 0.5, and half a cell
            // either way gives 0 or 1.
            Outside = static_cast<float>(FMath::Clamp(Distance / Grid.Cell + 0.5, 0.0, 1.0));
        }
        Out.Colours[V] = FLinearColor(Thin, Outside, 0.0f, 1.0f);
    }
}

void FVNBarMeshBuilder::FillOverlayLists(FVNBarMesh& Out)
{
    Out.TopPoints.clear();
    Out.TopHeights.clear();
    Out.TopTriangles.clear();
    Out.OutlineSegments.clear();
    TopIndex.assign(Out.Vertices.size(), -1);
    // Bottom vertices carry neither mark, so a single one keeps its triangle out of the overlay.
    auto OnTop = [&](int32 V) { return bSilhouette[static_cast<size_t>(V)] != 0 || bTopFace[static_cast<size_t>(V)] != 0; };
    auto GridPoint = [&](int32 V) {
        const FVector& P = Out.Vertices[static_cast<size_t>(V)];
        return FVector2D(P.X * 0.01, P.Y * -0.01);
    };
    for (size_t T = 0; T + 2 < Out.Triangles.size(); T += 3)
    {
        const int32 Corners[3] = {Out.Triangles[T], Out.Triangles[T + 1], Out.Triangles[T + 2]};
        if (!OnTop(Corners[0]) || !OnTop(Corners[1]) || !OnTop(Corners[2]))
        {
            continue;
        }
        for (int32 K = 0; K < 3; ++K)
        {
            const int32 V = Corners[K];
            if (TopIndex[static_cast<size_t>(V)] < 0)
            {
                // The overlay has its own numbering: a vertex gets its place on first use, and
                // later triangles reuse it.
                TopIndex[static_cast<size_t>(V)] = static_cast<int32>(Out.TopPoints.size());
                Out.TopPoints.push_back(GridPoint(V));
                Out.TopHeights.push_back(Recorded[static_cast<size_t>(V)]);
            }
            Out.TopTriangles.push_back(TopIndex[static_cast<size_t>(V)]);
            const int32 Next = Corners[(K + 1) % 3];
            // A side between two top crossings is a piece of the outline. Pieces are stored as
            // pairs of points in triangle order, not chained end to end.
            if (bSilhouette[static_cast<size_t>(V)] && bSilhouette[static_cast<size_t>(Next)])
            {
                Out.OutlineSegments.push_back(GridPoint(V));
                Out.OutlineSegments.push_back(GridPoint(Next));
            }
        }
    }
}
