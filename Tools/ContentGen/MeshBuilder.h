// FMeshBuilder: the generator's static meshes, built from flat-shaded faces in the
// engine's frame (centimetres, X forward, Y right, Z up), each face one colour, and
// written as a glTF model (metres, +Y up) with the collision note the engine reads.
// Everything is float arithmetic in a fixed order, so a mesh is the same bytes on
// every run.
#pragma once
#include <tiny_gltf.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace VNWorld
{
using FVec = std::array<float, 3>;
using FRgb = std::array<float, 3>;

// How the mesh collides: "box" with half extents, "cylinder" with radius and half height, "none".
struct FCollision
{
    std::string Shape = "box";
    FVec HalfExtent = {50.0f, 50.0f, 50.0f};
    float Radius = 0.0f;
    float HalfHeight = 0.0f;
};

class FMeshBuilder
{
public:
    // One face; its normal from the winding, turned to point away from Inside.
    void Triangle(const FVec& A, const FVec& B, const FVec& C, const FRgb& Colour, const FVec& Inside);
    void Quad(const FVec& A, const FVec& B, const FVec& C, const FVec& D, const FRgb& Colour, const FVec& Inside);
    // An axis-aligned box from Min to Max; bBottom false leaves its floor out.
    void Box(const FVec& Min, const FVec& Max, const FRgb& Colour, bool bBottom = true);
    // An upright cylinder (Sides faces round) from Base up Height; a Top radius of 0 makes a cone.
    void Cylinder(const FVec& Base, float Radius, float TopRadius, float Height, int Sides, const FRgb& Colour);
    // A lumpy rock filling the box of half sizes Radii round Centre; Seed picks its lumps, Splits
    // how finely it is cut (each split four times the faces).
    void Rock(const FVec& Centre, const FVec& Radii, uint32_t Seed, const FRgb& Colour, const FRgb& TopColour, int Splits = 3);
    // A shared-vertex grid over X and Y at height Z, coloured per vertex by Paint(x, y) (both 0..1).
    template <class FPaint>
    void Grid(float MinX, float MinY, float MaxX, float MaxY, float Z, int CellsX, int CellsY, FPaint Paint)
    {
        const uint32_t Base = static_cast<uint32_t>(Positions.size() / 3);
        for (int J = 0; J <= CellsY; ++J)
        {
            for (int I = 0; I <= CellsX; ++I)
            {
                const float U = static_cast<float>(I) / static_cast<float>(CellsX);
                const float V = static_cast<float>(J) / static_cast<float>(CellsY);
                AddVertex({MinX + (MaxX - MinX) * U, MinY + (MaxY - MinY) * V, Z}, {0.0f, 0.0f, 1.0f}, Paint(U, V));
            }
        }
        const uint32_t Row = static_cast<uint32_t>(CellsX + 1);
        for (uint32_t J = 0; J < static_cast<uint32_t>(CellsY); ++J)
        {
            for (uint32_t I = 0; I < static_cast<uint32_t>(CellsX); ++I)
            {
                const uint32_t A = Base + J * Row + I;
                Indices.insert(Indices.end(), {A, A + 1, A + Row + 1, A, A + Row + 1, A + Row});
            }
        }
    }

    // A flat grid at height Z over the given lines across X and Y (each rising), coloured per
    // vertex by Paint(x, y) (in the mesh's own centimetres); cells wholly inside the rectangle
    // HoleMin..HoleMax are left out, and so are the vertices only they would use.
    template <class FPaint>
    void GridOnLines(const std::vector<float>& Xs, const std::vector<float>& Ys, float Z, const std::array<float, 2>& HoleMin,
                     const std::array<float, 2>& HoleMax, FPaint Paint)
    {
        auto InHole = [&](size_t I, size_t J) {
            return Xs[I] >= HoleMin[0] && Xs[I + 1] <= HoleMax[0] && Ys[J] >= HoleMin[1] && Ys[J + 1] <= HoleMax[1];
        };
        std::vector<uint32_t> Index(Xs.size() * Ys.size(), UINT32_MAX);
        auto At = [&](size_t I, size_t J) {
            uint32_t& Slot = Index[J * Xs.size() + I];
            if (Slot == UINT32_MAX)
            {
                Slot = static_cast<uint32_t>(Positions.size() / 3);
                AddVertex({Xs[I], Ys[J], Z}, {0.0f, 0.0f, 1.0f}, Paint(Xs[I], Ys[J]));
            }
            return Slot;
        };
        for (size_t J = 0; J + 1 < Ys.size(); ++J)
        {
            for (size_t I = 0; I + 1 < Xs.size(); ++I)
            {
                if (InHole(I, J))
                {
                    continue;
                }
                const uint32_t A = At(I, J);
                const uint32_t B = At(I + 1, J);
                const uint32_t C = At(I + 1, J + 1);
                const uint32_t D = At(I, J + 1);
                Indices.insert(Indices.end(), {A, B, C, A, C, D});
            }
        }
    }

    tinygltf::Model ToModel(const std::string& Name, const FCollision& Collision) const;

private:
    void AddVertex(const FVec& Position, const FVec& Normal, const FRgb& Colour);

    std::vector<float> Positions;
    std::vector<float> Normals;
    std::vector<uint8_t> Colours;
    std::vector<uint32_t> Indices;
};

// A number 0..1 from a lattice point and a seed, and smooth value noise over the plane.
float Hash01(int32_t X, int32_t Y, uint32_t Seed);
float Noise2(float X, float Y, uint32_t Seed);

std::string ModelText(const tinygltf::Model& Model);
} // namespace VNWorld
