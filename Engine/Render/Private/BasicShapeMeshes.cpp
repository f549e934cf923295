/*
 * Builds the basic shapes as indexed triangles centred on the origin, with white vertices.
 * Flat-sided shapes are put together from quads, while round ones come from a profile of radius
 * and height points turned around Z, with discs closing the cylinder. The helpers append to one
 * mesh and count their indices from the vertices already there, so several can follow each other
 * on the same mesh.
 */
#include "Render/BasicShapeMeshes.h"

#include "Core/MathUtil.h"

#include <cmath>

namespace
{
// Quads around a full turn; each ring stores one vertex more than this.
constexpr int32 Segments = 32;
constexpr int32 HemisphereRings = 8;
// Half the cube's edge. The debug line bars divide their lengths by a cube size of 100, so the two
// must change together.
constexpr float Radius = 50.0f;

void AddVertex(FMeshData& Mesh, float X, float Y, float Z, float NX, float NY, float NZ)
{
    Mesh.Vertices.push_back(FMeshVertex{{X, Y, Z}, {NX, NY, NZ}, {1.0f, 1.0f, 1.0f, 1.0f}});
}

// The corners go around the quad in order; it is split along the diagonal from A to C.
void AddQuad(FMeshData& Mesh, uint32 A, uint32 B, uint32 C, uint32 D)
{
    Mesh.Indices.insert(Mesh.Indices.end(), {A, B, C, A, C, D});
}

// Corners are not shared between faces, giving 24 vertices, so each face keeps its own flat normal
// and the edges stay sharp.
void AddBox(FMeshData& Mesh)
{
    // Each face: its normal axis and two axes across it.
    constexpr float Faces[6][9] = {
        {1, 0, 0, 0, 1, 0, 0, 0, 1},  {-1, 0, 0, 0, 0, 1, 0, 1, 0}, {0, 1, 0, 0, 0, 1, 1, 0, 0},
        {0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0, 0, 1, 0},  {0, 0, -1, 0, 1, 0, 1, 0, 0},
    };
    for (const auto& Face : Faces)
    {
        const uint32 First = static_cast<uint32>(Mesh.Vertices.size());
        constexpr float Corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& Corner : Corners)
        {
            float P[3];
            for (int Axis = 0; Axis < 3; ++Axis)
            {
                // On the +X face, corner (-1, 1) gives 50 * (1, -1, 1) = (50, -50, 50).
                P[Axis] = Radius * (Face[Axis] + Corner[0] * Face[3 + Axis] + Corner[1] * Face[6 + Axis]);
            }
            AddVertex(Mesh, P[0], P[1], P[2], Face[0], Face[1], Face[2]);
        }
        AddQuad(Mesh, First, First + 1, First + 2, First + 3);
    }
}

// A point of a profile turned around Z: its distance from the axis, its height and its normal.
struct FProfilePoint
{
    float R;
    float Z;
    float NormalR;
    float NormalZ;
};

// Each profile point becomes a ring, and each pair of neighbouring points a band of quads, so the
// points must be in order along the outline.
void AddLathe(FMeshData& Mesh, const std::vector<FProfilePoint>& Profile)
{
    const uint32 First = static_cast<uint32>(Mesh.Vertices.size());
    for (const FProfilePoint& Point : Profile)
    {
        // The last column repeats the first one's place, so the closing quad needs no wrapped
        // index.
        for (int32 S = 0; S <= Segments; ++S)
        {
            const float Angle = static_cast<float>(FMath::TwoPi) * static_cast<float>(S) / Segments;
            const float C = std::cos(Angle);
            const float Sn = std::sin(Angle);
            AddVertex(Mesh, Point.R * C, Point.R * Sn, Point.Z, Point.NormalR * C, Point.NormalR * Sn, Point.NormalZ);
        }
    }
    const uint32 Row = Segments + 1;
    // Adding to Ring instead of subtracting from the size keeps an empty profile from wrapping
    // round to a huge count.
    for (uint32 Ring = 0; Ring + 1 < Profile.size(); ++Ring)
    {
        for (uint32 S = 0; S < static_cast<uint32>(Segments); ++S)
        {
            // With First 0, Ring 1 and S 2, A is 33 + 2 = 35 and B, one ring on, is 68.
            const uint32 A = First + Ring * Row + S;
            const uint32 B = First + (Ring + 1) * Row + S;
            AddQuad(Mesh, A, A + 1, B + 1, B);
        }
    }
}

// A fan around its own centre vertex. The rim is not shared with the cylinder's wall, whose
// normals point outwards instead of along Z.
void AddDisc(FMeshData& Mesh, float Z, float NormalZ)
{
    const uint32 Centre = static_cast<uint32>(Mesh.Vertices.size());
    AddVertex(Mesh, 0.0f, 0.0f, Z, 0.0f, 0.0f, NormalZ);
    for (int32 S = 0; S <= Segments; ++S)
    {
        const float Angle = static_cast<float>(FMath::TwoPi) * static_cast<float>(S) / Segments;
        AddVertex(Mesh, Radius * std::cos(Angle), Radius * std::sin(Angle), Z, 0.0f, 0.0f, NormalZ);
    }
    for (uint32 S = 0; S < static_cast<uint32>(Segments); ++S)
    {
        Mesh.Indices.insert(Mesh.Indices.end(), {Centre, Centre + 1 + S, Centre + 2 + S});
    }
}

// Quarter circles from the pole to the equator, lifted by ZOffset; bUpper runs top to equator.
void AppendHemisphere(std::vector<FProfilePoint>& Profile, bool bUpper, float ZOffset)
{
    for (int32 Ring = 0; Ring <= HemisphereRings; ++Ring)
    {
        const float T = static_cast<float>(Ring) / HemisphereRings;
        // The upper half runs from 0 to 90 degrees from the top pole, the lower from 90 to 180.
        // Upper ring 4 of 8 is at 45 degrees, about 35.4 out and 35.4 up before the offset.
        const float Polar = static_cast<float>(FMath::HalfPi) * (bUpper ? T : 1.0f + T);
        const float NormalR = std::sin(Polar);
        const float NormalZ = std::cos(Polar);
        Profile.push_back(FProfilePoint{Radius * NormalR, ZOffset + Radius * NormalZ, NormalR, NormalZ});
    }
}
} // namespace

namespace VNShapes
{
// A value outside the cases gives an empty mesh.
FMeshData BuildBasicShape(EBasicShape Shape)
{
    FMeshData Mesh;
    switch (Shape)
    {
    case EBasicShape::Cube:
        AddBox(Mesh);
        break;
    case EBasicShape::Plane:
        AddVertex(Mesh, -Radius, -Radius, 0.0f, 0.0f, 0.0f, 1.0f);
        AddVertex(Mesh, Radius, -Radius, 0.0f, 0.0f, 0.0f, 1.0f);
        AddVertex(Mesh, Radius, Radius, 0.0f, 0.0f, 0.0f, 1.0f);
        AddVertex(Mesh, -Radius, Radius, 0.0f, 0.0f, 0.0f, 1.0f);
        AddQuad(Mesh, 0, 1, 2, 3);
        break;
    case EBasicShape::Sphere:
    case EBasicShape::Capsule:
    {
        // The band between the two equators becomes the capsule's straight wall, from 50 down to
        // -50, making it 200 tall. For the sphere that band has no height.
        const float HalfCylinder = Shape == EBasicShape::Capsule ? Radius : 0.0f;
        std::vector<FProfilePoint> Profile;
        // The upper half goes first so that the halves join at their equators; the other way round
        // they would join pole to pole.
        AppendHemisphere(Profile, true, HalfCylinder);
        AppendHemisphere(Profile, false, -HalfCylinder);
        AddLathe(Mesh, Profile);
        break;
    }
    case EBasicShape::Cylinder:
        AddLathe(Mesh, {FProfilePoint{Radius, Radius, 1.0f, 0.0f}, FProfilePoint{Radius, -Radius, 1.0f, 0.0f}});
        AddDisc(Mesh, Radius, 1.0f);
        AddDisc(Mesh, -Radius, -1.0f);
        break;
    }
    return Mesh;
}
} // namespace VNShapes
