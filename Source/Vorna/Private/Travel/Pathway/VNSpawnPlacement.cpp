/*
 * Picks where a creature appears in a corridor: a distance ahead of or behind the target, then a
 * surface and a spot on it. The position along the corridor is settled first, moved off holes and
 * then to the target's side of closed gates, because the floor height and the wall range depend on
 * it. Random draws come from the caller's stream in a fixed order, so the same stream state and
 * inputs give the same spawn.
 */
#include "Vorna/Travel/Hazards/VNSpawnPlacement.h"

#include "Vorna/Travel/Planning/VNPlanQueries.h"

#include <algorithm>
#include <cmath>

namespace
{
// The lower bound is applied last and wins in a short corridor: with Length 300 the upper bound is
// 100, yet the result is 200.
float KeepInside(float X, float Length)
{
    return std::max(std::min(X, Length - 200.0f), 200.0f);
}

// A plan without pieces has no holes, so callers then keep the position they asked for.
bool IsHole(const FVNCorridorPlan& Plan, float X)
{
    float Ignored = 0.0f;
    return !Plan.Pieces.empty() && !Vorna::Corridor::FloorAt(Plan, X, Ignored);
}

// Steps from X toward Toward (100 cm at a time, never past it) until there is floor; Toward when none.
float FloorToward(const FVNCorridorPlan& Plan, float X, float Toward)
{
    const float Step = Toward >= X ? 100.0f : -100.0f;
    const int32 Steps = static_cast<int32>(std::min(std::fabs(Toward - X) / 100.0f, 100000.0f));
    for (int32 Index = 1; Index <= Steps; ++Index)
    {
        const float At = X + Step * static_cast<float>(Index);
        if (!IsHole(Plan, At))
        {
            return At;
        }
    }
    return Toward;
}
} // namespace

namespace Vorna::Hazard
{
float FloorSpotFrom(const FVNCorridorPlan& Plan, float X, float Length, float Fallback)
{
    const int32 Steps = static_cast<int32>(std::min(std::max(Length, 0.0f) / 300.0f + 1.0f, 100000.0f));
    float At = X;
    for (int32 Index = 0; Index <= Steps && IsHole(Plan, At); ++Index)
    {
        At = KeepInside(At + 300.0f, Length);
    }
    // Runs only if the forward search ended over a hole. It restarts from X, not from where that
    // search stopped, and probes X - 300, X - 600 and so on.
    for (int32 Index = 0; Index <= Steps && IsHole(Plan, At); ++Index)
    {
        At = KeepInside(X - 300.0f * static_cast<float>(Index + 1), Length);
    }
    return IsHole(Plan, At) ? Fallback : At;
}

FVNCreatureSpawnPoint PlaceCreature(const FVNCorridorPlan& Plan, const std::vector<FVNSpawnGate>& Gates,
    const FVNCreatureSpawnInputs& In, FRandomStream& Stream)
{
    FVNCreatureSpawnPoint Out;
    const float U1 = Stream.GetFraction();
    const float U2 = Stream.GetFraction();
    // Metres to centimetres: AheadMin 20, AheadMax 30 and U1 0.5 give 2500. A maximum below the
    // minimum collapses the range to AheadMin.
    const float D = ((std::max(In.AheadMax, In.AheadMin) - In.AheadMin) * U1 + In.AheadMin) * 100.0f;
    Out.bBehind = U2 < In.BehindChance;
    float P = KeepInside(Out.bBehind ? In.TargetX - D : In.TargetX + D, In.Length);
    for (int32 Move = 0; Move < 6 && IsHole(Plan, P); ++Move)
    {
        P = KeepInside(P + 300.0f, In.Length);
    }
    // Six moves can still end over a long pit: look further rather than drop the creature in.
    P = FloorSpotFrom(Plan, P, In.Length, In.TargetX);
    for (const FVNSpawnGate& Gate : Gates)
    {
        // The product is negative only when the gate lies strictly between creature and target.
        // With P 5000, target 2000 and a closed gate at 4000, P becomes 3700. Later gates are
        // tested against the moved P.
        if (!Gate.bOpen && (P - Gate.X) * (In.TargetX - Gate.X) < 0.0f)
        {
            P = In.TargetX > Gate.X ? Gate.X + 300.0f : Gate.X - 300.0f;
            // The gate's side can be a hole too: come toward the target until there is floor.
            if (IsHole(Plan, P))
            {
                P = FloorToward(Plan, P, In.TargetX);
            }
        }
    }
    float F = 0.0f;
    if (!Plan.Pieces.empty())
    {
        Vorna::Corridor::FloorAt(Plan, P, F);
    }
    const float S = In.Size;
    const float HalfHeight = In.KindHeight * 50.0f * S;
    const float Radius = In.KindRadius * 100.0f * S;
    const float C = std::max(In.Width / 2.0f - Radius - 20.0f, 0.0f);
    const float E = std::max(std::min(HalfHeight + 20.0f, In.Height / 2.0f), In.Height - HalfHeight - 20.0f);
    // B and E bound the body centre on a wall, and B never exceeds E. Half height 100, floor 0 and
    // Height 400 give 120 to 280; Height 200 leaves only 100.
    const float B = std::min({HalfHeight + F + 20.0f, In.Height / 2.0f + F, E});
    const float Weights[4] = {In.FloorWeight, In.bFloorOnly ? 0.0f : In.WallWeight / 2.0f,
        In.bFloorOnly ? 0.0f : In.WallWeight / 2.0f, In.bFloorOnly ? 0.0f : In.CeilingWeight};
    const float Sum = Weights[0] + Weights[1] + Weights[2] + Weights[3];
    // Without any positive total the floor is used and no number is drawn, so the stream then
    // advances one step less.
    Out.Surface = Sum > 0.0f ? PickSurface(Weights, Stream.GetFraction() * Sum) : EVNSpawnSurface::Floor;
    const float U4 = Stream.GetFraction();
    const double Px = P;
    switch (Out.Surface)
    {
    case EVNSpawnSurface::Floor:
        Out.Location = FVector(Px, -C + 2.0f * C * U4, F);
        Out.Normal = FVector(0.0, 0.0, 1.0);
        break;
    case EVNSpawnSurface::WallLeft:
        Out.Location = FVector(Px, -In.Width / 2.0f, B + (E - B) * U4);
        Out.Normal = FVector(0.0, 1.0, 0.0);
        break;
    case EVNSpawnSurface::WallRight:
        Out.Location = FVector(Px, In.Width / 2.0f, B + (E - B) * U4);
        Out.Normal = FVector(0.0, -1.0, 0.0);
        break;
    case EVNSpawnSurface::Ceiling:
        Out.Location = FVector(Px, -C + 2.0f * C * U4, In.Height);
        Out.Normal = FVector(0.0, 0.0, -1.0);
        break;
    }
    Out.Along = P;
    return Out;
}
} // namespace Vorna::Hazard
