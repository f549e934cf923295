// The arithmetic of the corridor's hazards, free of actors: how a hit knocks and
// lifts, when a crumbling tile is down or shaking, where a collapse wave's front
// is, which gates a mask opens and which spawn surface a weighted draw picks.
// The pathway actor calls these on every machine; the tests pin them directly.
// Times are doubles on the hazard clock (seconds), distances cm.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector.h"

namespace Vorna::Hazard
{
// One accepted hit per actor in this long, whichever hazard.
inline constexpr double HitWindowSeconds = 0.8;
// Gates with a bit in the open mask: 0 to 30. Gates past them are built open.
inline constexpr int32 GateBits = 31;
// Every accepted hit lifts by this, cm/s.
inline constexpr double HitLift = 300.0;
// A rift bar always knocks at this, m/s.
inline constexpr float RiftKnock = 3.0f;

// Horizontal part of Direction made unit length (zero when shorter than 0.0001 cm).
FVector FlatUnit(const FVector& Direction);
// The launch of an accepted hit: the flat direction times Knock (m/s) in cm/s, lifted by HitLift.
FVector LaunchVelocity(const FVector& Direction, float Knock);
// How a blade scales its across-face axis for an actor SideOffset cm to its side (in the
// pathway's frame): away from the blade, barely at all when dead centre.
double BladeKnockScale(double SideOffset);
// A spinning bar knocks the way it sweeps: tangential around its pivot, in the bar's Direction (+1 or -1).
FVector SpinKnockDirection(const FVector& BarLocation, const FVector& ActorLocation, float Direction);
// A rift bar knocks along the corridor's Forward, away from the bar, with a small lift.
FVector RiftKnockDirection(const FVector& Forward, const FVector& BarLocation, const FVector& ActorLocation);

// A tile armed to fall at FallAt (negative: idle) is down for BackSeconds from then.
bool IsTileDown(double FallAt, double Now, float BackSeconds);
// Its shake offset (cm) while armed and not yet down; the phase counts from the arming,
// so it stays smooth however long the server has run.
double TileShake(double FallAt, float FallDelay, double Now);
// A wave run's front (cm along): -1 while not armed (StartsAt negative), else from Start at
// Speed m/s once StartsAt has passed, stopping at End.
float WaveFront(float Start, float End, double StartsAt, double Now, float Speed);
// Gate Index is open: a gate with a bit when that bit is set; a gate past the bits always.
bool IsGateOpen(int32 Mask, int32 Index);

enum class EVNSpawnSurface : uint8
{
    Floor,
    WallLeft,  // the wall at -y
    WallRight, // the wall at +y
    Ceiling
};
// The surface a draw K in [0, sum) picks from the weights {floor, -y wall, +y wall, ceiling}:
// the first whose weight is above 0 and above what is left of K. A weight of 0 is never picked;
// a K that rounding pushed past the sum gives the last weight above 0.
EVNSpawnSurface PickSurface(const float (&Weights)[4], float K);
} // namespace Vorna::Hazard
