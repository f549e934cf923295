/*
 * Collects the bodies to ship: two fixed player bodies, then one per creature kind, drawn from its
 * look and fitted to its size. Fitting measures the drawn body, stretches it and only then builds
 * its clips.
 */
#include "BodyList.h"

#include "ClipPoses.h"
#include "CreatureBodies.h"
#include "PlayerBodies.h"

#include <algorithm>

namespace VNBody
{
namespace
{
// A run cycle too quick or too slow to read stays within these.
constexpr float ShortestRun = 0.25f;
constexpr float LongestRun = 1.5f;

FBody CreatureBody(const FCreatureLook& Look, const FShippedKind& Kind)
{
    FBody Body = DrawCreature(Look, Kind.Colour);
    // The model scale is divided out because it is applied on top: a body 2 high, with scale 1.5
    // and a wanted height of 1.8, gets 0.6.
    const float Height = Kind.Height / (TopOf(Body.Geometry) * Kind.ModelScale);
    const float Width = Height * (Kind.Radius / Kind.Height) / Look.Aspect;
    // At its run clip speed the feet keep pace with the ground.
    const float Stride = StrideLength(Look, Body.Skeleton) * Height * Kind.ModelScale;
    // Stride was measured before the stretch and so already includes Height. A stride of 0.3 at
    // speed 3 would take 0.1 s and is held at 0.25.
    const float RunSeconds = std::clamp(Stride / Kind.RunClipSpeed, ShortestRun, LongestRun);
    StretchBody(Body, {Width, Height, Width});
    Body.Clips = BuildCreatureClips(Look, FRig{Body.Skeleton, Body.Geometry, {Width, Height, Width}}, RunSeconds);
    return Body;
}
} // namespace

bool ShippedBodies(const std::vector<FShippedKind>& Kinds, std::vector<FShippedBody>& Out, std::string& OutError)
{
    Out.push_back({"Characters/VornaBody.gltf", PlayerBody()});
    Out.push_back({"Characters/VornaBodyAlt.gltf", PlayerBodyAlt()});
    for (const FShippedKind& Kind : Kinds)
    {
        FCreatureLook Look;
        if (!FindLook(Kind.Name, Kind.Attack, Look))
        {
            // Bodies added before the failing kind stay in Out.
            OutError = "no look for the creature kind \"" + Kind.Name + "\" (attack " + Kind.Attack + ")";
            return false;
        }
        Out.push_back({Kind.MeshFile, CreatureBody(Look, Kind)});
    }
    return true;
}
} // namespace VNBody
