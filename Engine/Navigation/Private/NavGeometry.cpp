/*
 * Turns the world's static boxes and cylinders into one triangle list for Recast and computes a
 * key for it. GatherBounds joins the navigation volumes into the box that Gather takes, and Gather
 * filters components and passes their shapes to a triangle sink. Shape code works in engine space;
 * the sink converts each vertex as it stores it. Hash comes last, over the finished geometry and
 * the agent's settings.
 */
#include "NavGeometry.h"

#include "Navigation/BrushVolume.h"

#include "World/Actor.h"
#include "World/PrimitiveComponent.h"
#include "World/World.h"

#include "Core/Transform.h"

#include <cmath>
#include <cstring>

namespace VNNavGeometry
{
namespace
{
// Goes into each hash, so raising it makes the keys of all earlier files miss.
constexpr uint64 CacheFormatVersion = 1;
constexpr int CylinderSides = 16;

struct FTriangleSink
{
    FNavGeometry& Out;

    int AddVertex(const FVector& V)
    {
        float R[3];
        ToRecast(V, R);
        Out.Verts.insert(Out.Verts.end(), R, R + 3);
        // The index of the vertex just added: after the first one there are 3 floats, giving 3 / 3
        // - 1 = 0. Vertices are not shared between triangles.
        return static_cast<int>(Out.Verts.size() / 3) - 1;
    }
    // One triangle whose face looks away from Inside.
    void AddTriangle(const FVector& A, const FVector& B, const FVector& C, const FVector& Inside)
    {
        const FVector Normal = FVector::CrossProduct(B - A, C - A);
        // Compares the normal with the direction from Inside to the triangle's centroid, and B and
        // C are swapped when they disagree. Callers may therefore list corners in either
        // direction, as long as the shape is convex and Inside lies within it.
        const bool bOutward = FVector::DotProduct(Normal, (A + B + C) / 3.0 - Inside) >= 0.0;
        const int IA = AddVertex(A);
        const int IB = AddVertex(bOutward ? B : C);
        const int IC = AddVertex(bOutward ? C : B);
        Out.Tris.insert(Out.Tris.end(), {IA, IB, IC});
    }
    // The corners must go round the rim, since the quad is split along A to C. Given crosswise,
    // the two halves would overlap and leave part of the face open.
    void AddQuad(const FVector& A, const FVector& B, const FVector& C, const FVector& D, const FVector& Inside)
    {
        AddTriangle(A, B, C, Inside);
        AddTriangle(A, C, D, Inside);
    }
};

void AddBox(FTriangleSink& Sink, const FTransform& Pose, const FVector& Half)
{
    FVector Corner[8];
    for (int I = 0; I < 8; ++I)
    {
        Corner[I] = Pose.TransformPosition(FVector(I & 1 ? Half.X : -Half.X, I & 2 ? Half.Y : -Half.Y, I & 4 ? Half.Z : -Half.Z));
    }
    const FVector Centre = Pose.GetLocation();
    static constexpr int Faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& F : Faces)
    {
        Sink.AddQuad(Corner[F[0]], Corner[F[1]], Corner[F[2]], Corner[F[3]], Centre);
    }
}

void AddCylinder(FTriangleSink& Sink, const FTransform& Pose, double Radius, double HalfHeight)
{
    const FVector Centre = Pose.GetLocation();
    const FVector Top = Pose.TransformPosition(FVector(0, 0, HalfHeight));
    const FVector Bottom = Pose.TransformPosition(FVector(0, 0, -HalfHeight));
    for (int I = 0; I < CylinderSides; ++I)
    {
        const double A0 = 2.0 * M_PI * I / CylinderSides;
        const double A1 = 2.0 * M_PI * (I + 1) / CylinderSides;
        const FVector T0 = Pose.TransformPosition(FVector(Radius * std::cos(A0), Radius * std::sin(A0), HalfHeight));
        const FVector T1 = Pose.TransformPosition(FVector(Radius * std::cos(A1), Radius * std::sin(A1), HalfHeight));
        const FVector B0 = Pose.TransformPosition(FVector(Radius * std::cos(A0), Radius * std::sin(A0), -HalfHeight));
        const FVector B1 = Pose.TransformPosition(FVector(Radius * std::cos(A1), Radius * std::sin(A1), -HalfHeight));
        // The caps are fans around their centre points. With one triangle for each cap and two for
        // the side, a cylinder comes to 16 * 4 = 64 triangles.
        Sink.AddTriangle(Top, T0, T1, Centre);
        Sink.AddTriangle(Bottom, B0, B1, Centre);
        Sink.AddQuad(T0, T1, B1, B0, Centre);
    }
}

bool IsNavigationGeometry(const UPrimitiveComponent& Primitive)
{
    return Primitive.IsRegistered() && Primitive.IsQueryCollisionEnabled() &&
           Primitive.GetCollisionObjectType() == ECollisionChannel::WorldStatic;
}

void AddPrimitive(FTriangleSink& Sink, const UPrimitiveComponent& Primitive, const FBox& Bounds)
{
    FCollisionGeometry Shape;
    if (!Primitive.GetScaledCollisionGeometry(Shape))
    {
        return;
    }
    // The pose carries no scale because the shape's sizes already include it; a scaled transform
    // would apply it twice.
    const FTransform Pose(Primitive.GetComponentQuat(), Primitive.GetComponentLocation());
    // The radius of a sphere that holds the shape at any rotation: a box of half size (100, 50,
    // 20) gives 113.6. The test may let in a shape that just misses the bounds, but it does not
    // drop one that reaches into them.
    const double Reach = Shape.Kind == ECollisionShapeKind::Box ? Shape.BoxHalfExtent.Size() : std::hypot(Shape.Radius, Shape.HalfHeight);
    if (!Bounds.Intersect(FBox::BuildAABB(Pose.GetLocation(), FVector(Reach))))
    {
        return;
    }
    if (Shape.Kind == ECollisionShapeKind::Box)
    {
        AddBox(Sink, Pose, Shape.BoxHalfExtent);
    }
    else if (Shape.Kind == ECollisionShapeKind::Cylinder)
    {
        AddCylinder(Sink, Pose, Shape.Radius, Shape.HalfHeight);
    }
    // Spheres and capsules are props, not ground: they stay off the mesh.
}

uint64 Mix(uint64 Hash, const void* Data, size_t Bytes)
{
    const auto* P = static_cast<const unsigned char*>(Data);
    for (size_t I = 0; I < Bytes; ++I)
    {
        // One FNV-1a step for each byte. Passing the result into the next call chains several
        // blocks into one hash that depends on their order.
        Hash = (Hash ^ P[I]) * 1099511628211ull;
    }
    return Hash;
}
} // namespace

void ToRecast(const FVector& V, float* Out)
{
    Out[0] = static_cast<float>(V.X);
    Out[1] = static_cast<float>(V.Z);
    Out[2] = static_cast<float>(-V.Y);
}

FVector FromRecast(const float* V)
{
    // (1, 2, 3) goes out as (1, 3, -2) and comes back as (1, 2, 3), to float precision.
    return FVector(V[0], -static_cast<double>(V[2]), V[1]);
}

FBox GatherBounds(const UWorld& World)
{
    FBox Bounds;
    for (ANavMeshBoundsVolume* Volume : World.GetActorsOfClass<ANavMeshBoundsVolume>())
    {
        Bounds += Volume->GetWorldBounds();
    }
    return Bounds;
}

FNavGeometry Gather(const UWorld& World, const FBox& Bounds)
{
    FNavGeometry Geometry;
    FTriangleSink Sink{Geometry};
    for (AActor* Actor : World.GetActors())
    {
        if (!Actor || Actor->IsActorBeingDestroyed())
        {
            continue;
        }
        for (UActorComponent* Component : Actor->GetComponents())
        {
            const auto* Primitive = Cast<UPrimitiveComponent>(Component);
            if (Primitive && IsNavigationGeometry(*Primitive))
            {
                AddPrimitive(Sink, *Primitive, Bounds);
            }
        }
    }
    // Recast's box: the bounds, turned into its axes (y up).
    float A[3];
    float B[3];
    ToRecast(Bounds.Min, A);
    ToRecast(Bounds.Max, B);
    // Negating Y turns its ends round: -100 to 300 becomes 100 and -300. Taking the smaller and
    // larger value on each axis restores a proper box.
    for (int I = 0; I < 3; ++I)
    {
        Geometry.BoundsMin[I] = std::min(A[I], B[I]);
        Geometry.BoundsMax[I] = std::max(A[I], B[I]);
    }
    return Geometry;
}

uint64 Hash(const FNavGeometry& Geometry, const FNavAgentParams& Agent)
{
    // Starts from FNV's offset basis. The order of the triangles counts, so the same shapes
    // gathered in another order give another key and merely cost a rebuild.
    uint64 H = 14695981039346656037ull;
    H = Mix(H, &CacheFormatVersion, sizeof(CacheFormatVersion));
    H = Mix(H, Geometry.Verts.data(), Geometry.Verts.size() * sizeof(float));
    H = Mix(H, Geometry.Tris.data(), Geometry.Tris.size() * sizeof(int));
    H = Mix(H, Geometry.BoundsMin, sizeof(Geometry.BoundsMin));
    H = Mix(H, Geometry.BoundsMax, sizeof(Geometry.BoundsMax));
    // The fields are copied into a plain float array so that no padding bytes enter the hash. A
    // new agent setting that affects the mesh has to be added here, or old files would still
    // match.
    const float AgentFields[] = {Agent.Radius, Agent.Height, Agent.MaxStepHeight, Agent.MaxSlopeDegrees,
                                 Agent.CellSize, Agent.CellHeight, static_cast<float>(Agent.TileSizeCells)};
    return Mix(H, AgentFields, sizeof(AgentFields));
}
} // namespace VNNavGeometry
