// Collision vocabulary shared by components and the collision world: object
// types and trace channels, responses, and the simple shapes a primitive may
// have. A query hits a primitive only where both sides block.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector.h"

enum class ECollisionChannel : uint8
{
    WorldStatic,
    WorldDynamic,
    Pawn,
    Visibility,
    Camera,
    PhysicsBody,
    Vehicle,
    Destructible,
    GameTraceChannel1,
    GameTraceChannel2,
    GameTraceChannel3,
    GameTraceChannel4,
    GameTraceChannel5,
    GameTraceChannel6,
    GameTraceChannel7,
    GameTraceChannel8,
    Count,
};

enum class ECollisionResponse : uint8
{
    Ignore,
    Overlap,
    Block,
};

enum class ECollisionEnabled : uint8
{
    NoCollision,
    QueryOnly,
    PhysicsOnly,
    QueryAndPhysics,
};

struct FCollisionResponseContainer
{
    ECollisionResponse Responses[static_cast<size_t>(ECollisionChannel::Count)];

    FCollisionResponseContainer() { SetAllChannels(ECollisionResponse::Block); }
    void SetAllChannels(ECollisionResponse Response)
    {
        for (ECollisionResponse& Each : Responses)
        {
            Each = Response;
        }
    }
    void SetResponse(ECollisionChannel Channel, ECollisionResponse Response)
    {
        Responses[static_cast<size_t>(Channel)] = Response;
    }
    ECollisionResponse GetResponse(ECollisionChannel Channel) const { return Responses[static_cast<size_t>(Channel)]; }
};

enum class ECollisionShapeKind : uint8
{
    None,
    Box,
    Sphere,
    // Half height includes the caps.
    Capsule,
    Cylinder,
};

// A primitive's shape in its own frame (centred on the component), before the component's scale.
struct FCollisionGeometry
{
    ECollisionShapeKind Kind = ECollisionShapeKind::None;
    FVector BoxHalfExtent = FVector(0.0, 0.0, 0.0);
    double Radius = 0.0;
    double HalfHeight = 0.0;

    static FCollisionGeometry MakeBox(const FVector& HalfExtent);
    static FCollisionGeometry MakeSphere(double InRadius);
    static FCollisionGeometry MakeCapsule(double InRadius, double InHalfHeight);
    static FCollisionGeometry MakeCylinder(double InRadius, double InHalfHeight);

    // The shape under a component scale: boxes scale per axis; spheres by the smallest
    // axis; capsules and cylinders take the smaller horizontal axis for the radius and Z
    // for the half height, which never drops below the radius for a capsule.
    FCollisionGeometry Scaled(const FVector& Scale) const;
    bool operator==(const FCollisionGeometry& Other) const;
};

// The channel's name as profiles and logs print it ("WorldStatic", "Visibility" ...).
const char* LexToString(ECollisionChannel Channel);
