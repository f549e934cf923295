/*
 * Appends simple shapes to one mesh, each bound whole to a single bone. A shape notes the vertex
 * count, adds its own vertices and indexes them from that count, so it doesn't depend on what was
 * added before. The round shapes and the cape are grids of rings or rows handed to JoinRings,
 * while the box makes its quads directly.
 */
#include "BodyShapes.h"

namespace VNBody
{
namespace
{
constexpr int Segments = 10;
constexpr int CapRings = 3;
constexpr int BlobRings = 7;

// Two unit vectors square to Axis and to each other.
void Across(const FVec3& Axis, FVec3& U, FVec3& V)
{
    // Any helper not parallel to Axis would do. World up is used unless Axis is within about 26
    // degrees of vertical, where the cross product would shrink towards zero.
    const FVec3 Helper = std::fabs(Axis[1]) < 0.9f ? FVec3{0, 1, 0} : FVec3{1, 0, 0};
    U = Normalized(Cross(Axis, Helper));
    // Needs no normalizing, as Axis and U are already unit length and square to each other. Axis
    // has to be a unit vector for this.
    V = Cross(Axis, U);
}
} // namespace

void FShapeBuilder::Vertex(const FVec3& P, const FVec3& N, const FColour& Colour, int Bone)
{
    Out.Vertices.push_back(FVertex{P, N, Colour, static_cast<uint16_t>(Bone)});
}

void FShapeBuilder::Quad(uint32_t A, uint32_t B, uint32_t C, uint32_t D)
{
    Out.Indices.insert(Out.Indices.end(), {A, B, C, A, C, D});
}

// Row counts vertices, not quads, and the strip isn't closed from the last to the first. Closed
// shapes therefore repeat their first vertex at the end of each ring, while the cape simply stays
// open.
void FShapeBuilder::JoinRings(uint32_t First, uint32_t Rings, uint32_t Row)
{
    for (uint32_t Ring = 0; Ring + 1 < Rings; ++Ring)
    {
        for (uint32_t Side = 0; Side + 1 < Row; ++Side)
        {
            const uint32_t A = First + Ring * Row + Side;
            Quad(A, A + 1, A + Row + 1, A + Row);
        }
    }
}

void FShapeBuilder::Limb(const FVec3& A, const FVec3& B, float RadiusA, float RadiusB, const FColour& Colour, int Bone)
{
    // When A and B coincide, Normalized falls back to +Y, so equal radii still give a proper ball.
    const FVec3 Axis = Normalized(B - A);
    FVec3 U, V;
    Across(Axis, U, V);
    const uint32_t First = static_cast<uint32_t>(Out.Vertices.size());
    // Rings from the pole beyond A to the pole beyond B: A's cap, then B's.
    for (int End = 0; End < 2; ++End)
    {
        const FVec3& Centre = End == 0 ? A : B;
        const float Radius = End == 0 ? RadiusA : RadiusB;
        for (int Ring = 0; Ring <= CapRings; ++Ring)
        {
            // A's cap goes from -90 degrees to 0 and B's from 0 to 90. The two rings at 0 are
            // neighbours, and joining them makes the tapering side.
            const float Latitude = End == 0 ? -Pi / 2 + Pi / 2 * Ring / CapRings : Pi / 2 * Ring / CapRings;
            for (int Side = 0; Side <= Segments; ++Side)
            {
                const float Around = 2 * Pi * Side / Segments;
                const FVec3 Radial = U * std::cos(Around) + V * std::sin(Around);
                const FVec3 N = Radial * std::cos(Latitude) + Axis * std::sin(Latitude);
                Vertex(Centre + N * Radius, N, Colour, Bone);
            }
        }
    }
    JoinRings(First, 2 * (CapRings + 1), Segments + 1);
}

void FShapeBuilder::Spike(const FVec3& Base, const FVec3& Tip, float Radius, const FColour& Colour, int Bone)
{
    // The tip keeps 8% of the base radius: 0.1 narrows to 0.008, a small rounded end.
    Limb(Base, Tip, Radius, Radius * 0.08f, Colour, Bone);
}

void FShapeBuilder::Blob(const FVec3& Centre, const FVec3& Radii, const FColour& Colour, int Bone)
{
    const uint32_t First = static_cast<uint32_t>(Out.Vertices.size());
    for (int Ring = 0; Ring <= BlobRings; ++Ring)
    {
        // With 7 bands no ring falls on the equator. The nearest lie about 13 degrees either side,
        // so the mesh reaches some 97% of the sideways radii but the full height.
        const float Latitude = -Pi / 2 + Pi * Ring / BlobRings;
        for (int Side = 0; Side <= Segments; ++Side)
        {
            const float Around = 2 * Pi * Side / Segments;
            const FVec3 Unit = {std::cos(Latitude) * std::cos(Around), std::sin(Latitude), std::cos(Latitude) * std::sin(Around)};
            const FVec3 P = {Unit[0] * Radii[0], Unit[1] * Radii[1], Unit[2] * Radii[2]};
            // Dividing by the radii gives the ellipsoid's true normal; the plain direction would
            // be right only for a sphere. No radius may be 0.
            const FVec3 N = Normalized({Unit[0] / Radii[0], Unit[1] / Radii[1], Unit[2] / Radii[2]});
            Vertex(Centre + P, N, Colour, Bone);
        }
    }
    JoinRings(First, BlobRings + 1, Segments + 1);
}

void FShapeBuilder::Box(const FVec3& Min, const FVec3& Max, const FColour& Colour, int Bone)
{
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        for (int Sign = 0; Sign < 2; ++Sign)
        {
            // Taken afresh for each face, since faces share no vertices and so keep flat normals
            // with hard edges.
            const uint32_t First = static_cast<uint32_t>(Out.Vertices.size());
            FVec3 N = {0, 0, 0};
            N[Axis] = Sign ? 1.0f : -1.0f;
            const int U = (Axis + 1) % 3;
            const int V = (Axis + 2) % 3;
            for (int Corner = 0; Corner < 4; ++Corner)
            {
                FVec3 P;
                P[Axis] = Sign ? Max[Axis] : Min[Axis];
                // U is at its maximum for corners 1 and 2, and V for corners 2 and 3, so the
                // corners go round the face without crossing.
                P[U] = (Corner == 1 || Corner == 2) ? Max[U] : Min[U];
                P[V] = Corner >= 2 ? Max[V] : Min[V];
                Vertex(P, N, Colour, Bone);
            }
            Quad(First, First + 1, First + 2, First + 3);
        }
    }
}
// A curved sheet hung behind the body: each row is an arc of an ellipse, lower and wider or
// narrower as it nears the hem. Span is in radians and is half the arc, so the sheet covers twice
// that angle.
void FShapeBuilder::Cape(const FVec3& Top, float Length, float TopHalfWidth, float HemHalfWidth, float TopDepth, float HemDepth,
                         float Span, const FColour& Colour, int Bone)
{
    constexpr int Rows = 6;
    constexpr int Columns = 10;
    constexpr float Thickness = 0.012f;
    // The outer face, then the inner one a little closer to the body, facing it.
    for (int Layer = 0; Layer < 2; ++Layer)
    {
        // Each layer has its own 77 vertices because their normals are opposite, and no strip
        // closes the edges between them.
        const uint32_t First = static_cast<uint32_t>(Out.Vertices.size());
        const float Inset = Layer == 0 ? 0.0f : Thickness;
        for (int Row = 0; Row <= Rows; ++Row)
        {
            const float T = static_cast<float>(Row) / Rows;
            // The sheet stands off the shoulder blades quickly, then hangs straight.
            const float Swell = 1.0f - (1.0f - std::fmin(1.0f, 2.5f * T)) * (1.0f - std::fmin(1.0f, 2.5f * T));
            const float HalfWidth = TopHalfWidth + (HemHalfWidth - TopHalfWidth) * T - Inset;
            // Swell eases out and is complete by 40% of the length: the second row is already
            // about 66% of the way to the hem's depth and the third about 97%.
            const float Depth = TopDepth + (HemDepth - TopDepth) * Swell - Inset;
            for (int Column = 0; Column <= Columns; ++Column)
            {
                // Angle 0 is straight behind, towards -Z, and the columns spread evenly to either
                // side of it.
                const float Angle = -Span + 2.0f * Span * static_cast<float>(Column) / Columns;
                const FVec3 P = {Top[0] + HalfWidth * std::sin(Angle), Top[1] - Length * T, Top[2] - Depth * std::cos(Angle)};
                // The normal of the ellipse at this angle, so neither HalfWidth nor Depth may
                // reach 0 after the inset. Y is left at 0, which ignores the slope of the sheet.
                const FVec3 Outward = Normalized({std::sin(Angle) / HalfWidth, 0.0f, -std::cos(Angle) / Depth});
                Vertex(P, Layer == 0 ? Outward : Outward * -1.0f, Colour, Bone);
            }
        }
        JoinRings(First, Rows + 1, Columns + 1);
    }
}
} // namespace VNBody
