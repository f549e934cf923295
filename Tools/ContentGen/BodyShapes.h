// The pieces bodies are made of, each bound whole to one bone (a low-poly
// figure has no need of blended skinning): tapered capsules between two
// points (limbs, and with a fine end spikes, horns and claws), ellipsoids,
// boxes and a cape. The builder appends to the geometry it is given.
#pragma once
#include "BodyRig.h"

namespace VNBody
{
class FShapeBuilder
{
public:
    explicit FShapeBuilder(FGeometry& InOut) : Out(InOut) {}

    // A capsule whose caps are spheres of RadiusA about A and RadiusB about B.
    void Limb(const FVec3& A, const FVec3& B, float RadiusA, float RadiusB, const FColour& Colour, int Bone);
    // A cone from a round base about Base to a point at Tip.
    void Spike(const FVec3& Base, const FVec3& Tip, float Radius, const FColour& Colour, int Bone);
    // An ellipsoid with the half sizes Radii along X, Y and Z.
    void Blob(const FVec3& Centre, const FVec3& Radii, const FColour& Colour, int Bone);
    void Box(const FVec3& Min, const FVec3& Max, const FColour& Colour, int Bone);
    // A cape hanging Length down from Top behind the body (-Z): a sheet curved round the back,
    // Span radians either side of straight back, its half width and depth from the axis through
    // Top going from the shoulders' (Top*) to the hem's (Hem*).
    void Cape(const FVec3& Top, float Length, float TopHalfWidth, float HemHalfWidth, float TopDepth, float HemDepth, float Span,
              const FColour& Colour, int Bone);

private:
    void Vertex(const FVec3& P, const FVec3& N, const FColour& Colour, int Bone);
    void Quad(uint32_t A, uint32_t B, uint32_t C, uint32_t D);
    // Joins rings of Row vertices laid down one after another from First.
    void JoinRings(uint32_t First, uint32_t Rings, uint32_t Row);

    FGeometry& Out;
};
} // namespace VNBody
