// The creatures' bodies: one look per kind, each its own skeleton and
// silhouette (a hunched husk, a four-legged stalker with a tail, a long-armed
// clutcher, a top-heavy hurler with stones on its back, a hovering hooded
// wisp, a horned brute), painted in shades of the kind's colour. A look is
// drawn at about its kind's proportions; the kind's size stretches it.
#pragma once
#include "BodyRig.h"

#include <string>

namespace VNBody
{
// How a look moves and strikes; each has its own clips.
enum class EGait
{
    Shamble,
    Prowl,
    Lope,
    Knuckle,
    Glide,
    Stomp,
};

enum class EStrike
{
    Swing,
    Lunge,
    Grab,
    Throw,
    Cast,
    Slam,
};

struct FCreatureLook
{
    std::string Name;
    EGait Gait;
    EStrike Strike;
    // The capsule's radius over its height that the drawing is made for.
    float Aspect;
    // How far a leg swings forward and back in the run, degrees.
    float LegSwing;
};

// The look of a kind's name; a kind of another name gets the look of its way of attacking
// ("Melee", "Lunge", "Grab", "Throw", "Cast"). False for neither.
bool FindLook(const std::string& KindName, const std::string& Attack, FCreatureLook& Out);
// The look's skeleton and geometry (no clips), in the kind's colour.
FBody DrawCreature(const FCreatureLook& Look, const FColour& Colour);
// The clips every creature carries: Idle, Run, WindUp, Attack, Hit and Death; the run
// cycle lasts RunSeconds.
std::vector<FClip> BuildCreatureClips(const FCreatureLook& Look, const struct FRig& Rig, float RunSeconds);
// Metres the body moves in one run cycle at the drawn size.
float StrideLength(const FCreatureLook& Look, const FSkeleton& Skeleton);
} // namespace VNBody
