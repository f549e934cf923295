// FProjectileArc: the launch velocity that carries a projectile under gravity
// from one point through another along an arc of a chosen height. The arc
// parameter picks the launch direction in the vertical plane through both
// points: 0 is straight up, 1 straight at the end point, 0.5 a medium arc;
// the speed is then the one whose parabola passes through the end.
#pragma once
#include "Core/Vector.h"

class FProjectileArc
{
public:
    // False (OutVelocity zero) when no arc reaches End: the end straight above or below the
    // start, a parameter at or beyond either end, or gravity that does not pull down.
    // GravityZ 0 means the world's default gravity.
    static bool SuggestVelocityCustomArc(FVector& OutVelocity, const FVector& Start, const FVector& End, float GravityZ,
                                         float ArcParam);
};
