// How a simulated copy of another machine's character follows the server's
// updates without jumping. Updates arrive unevenly (latency varies, some are
// lost, several may land in one frame), so the copy is not put where each
// update says: between updates it carries on at the replicated velocity for a
// short while, and on each update the gap between where it is drawn and where
// the server has it becomes an offset that fades out over a fraction of a
// second, never faster than a share of the character's own speed (the server
// itself moves a remote player in bursts, as that player's moves arrive, and a
// burst must not become a lunge). A gap wider than a teleport's threshold is
// taken at once. An update of the velocity alone (the server's location moved
// less than the centimetre it is sent in) means the carrying on since the last
// location went at the wrong speed: it starts again from that location at the
// new velocity, the difference becoming offset, so a copy that ran on past a
// stop settles back where the server stopped. The character's movement
// component owns the state and runs it each frame.
//
// A listen server draws the remote players it moves: their capsules jump as
// each packet of moves arrives (after a stall, a burst of a third of a second's
// running at once). The capsule stays where the moves put it; only the
// character's visual root (what its mesh and shapes hang from) follows by the
// same rules, as a lead carried on at the velocity since moves last arrived and
// an offset that fades out.
#pragma once
#include "Core/Rotator.h"
#include "Core/Vector.h"

namespace VNProxySmoothing
{
// The offset falls to 1/e of itself in this long, s.
inline constexpr float OffsetFadeSeconds = 0.1f;
// The offset fades at most at this share of the character's speed, or at the least speed below, cm/s.
inline constexpr double CatchUpSpeedShare = 0.5;
inline constexpr double MinCatchUpSpeed = 200.0;
// A copy carries on at its velocity at most this long after an update, s: long enough to bridge
// the wait for a lost update to be sent again, short enough not to run far past a stop.
inline constexpr float MaxExtrapolationSeconds = 0.25f;
// A gap wider than this (cm) is a teleport or a respawn: the copy is put there at once.
inline constexpr double SnapDistance = 500.0;
// An offset below this (cm) is gone.
inline constexpr double RestDistance = 0.01;
} // namespace VNProxySmoothing

struct FNetworkSmoothingState
{
    // Where the newest update put the character, as it came.
    FVector UpdateLocation = FVector(0.0, 0.0, 0.0);
    // Where the newest update put the character, carried on at its velocity since.
    FVector ServerLocation = FVector(0.0, 0.0, 0.0);
    FRotator ServerRotation = FRotator(0.0, 0.0, 0.0);
    // Where the copy is drawn, less ServerLocation.
    FVector Offset = FVector(0.0, 0.0, 0.0);
    float SecondsSinceUpdate = 0.0f;
    bool bHasUpdate = false;
};

// A listen server's remote player: where its visual root is drawn, less where its capsule is.
struct FHostDrawnSmoothing
{
    // Carried on at the velocity since moves last arrived.
    FVector Lead = FVector(0.0, 0.0, 0.0);
    // What is left of the jump the last arrival made, fading out.
    FVector Offset = FVector(0.0, 0.0, 0.0);
    float SecondsSinceMoves = 0.0f;
};
