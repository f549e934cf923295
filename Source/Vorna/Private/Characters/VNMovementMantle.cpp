// UVNMovementComponent: finding a ledge and pulling up onto it (the Mantle
// mode), the pending actions a jump press chose, and the grabs in mid-air.
#include "Vorna/Characters/VNMovementComponent.h"

#include "Vorna/Settings/VNPlayerSettings.h"

#include "Movement/Character.h"

#include "Physics/CapsuleComponent.h"

#include "Core/MathUtil.h"

#include <array>
#include <cmath>

namespace
{
const FName CapsuleFitsTag("VNCapsuleFits");
const FName LedgeTag("VNLedge");
const FName MantlePathTag("VNMantlePath");

// The face scan probes every this many cm, and never more than MaxLedgeProbes times: an admin
// height of any size costs a bounded number of traces.
constexpr double LedgeProbeStep = 20.0;
// The last probe lies 63 * 20 = 1260 cm above the first, so a face that begins higher than that is
// not found.
constexpr int32 MaxLedgeProbes = 64;
// Back-off steps from a wall before going up, cm.
constexpr double BackOffStep = 25.0;
constexpr double MaxBackOff = 125.0;

// Z removed, normalised; zero when (nearly) vertical.
FVector Flatten(const FVector& Vector)
{
    const FVector Flat(Vector.X, Vector.Y, 0.0);
    return Flat.SizeSquared() < 1e-8 ? FVector(0.0, 0.0, 0.0) : Flat.GetSafeNormal();
}
} // namespace

// The live capsule may be crouched, so the standing size is read from the class defaults and
// multiplied by the live capsule's scale. Without defaults the current size has to do.
double UVNMovementComponent::GetStandingHalfHeight() const
{
    const auto* Defaults = static_cast<const ACharacter*>(CharacterOwner->GetClass()->GetDefaultObject());
    const UCapsuleComponent* Capsule = CharacterOwner->GetCapsuleComponent();
    const double Unscaled = Defaults && Defaults->GetCapsuleComponent() ? Defaults->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight()
                                                                         : Capsule->GetUnscaledCapsuleHalfHeight();
    return Unscaled * Capsule->GetShapeScale();
}

// A HalfHeight of 0 or less means the current capsule. The test shape is 1 cm smaller each way, so
// merely touching a floor or wall does not count as an overlap.
bool UVNMovementComponent::CapsuleFits(const FVector& Location, float HalfHeight) const
{
    if (!HasValidData())
    {
        return false;
    }
    const double Half = HalfHeight > 0.0f ? static_cast<double>(HalfHeight) : GetCapsuleHalfHeight();
    return !CapsuleOverlapsAt(Location, GetCapsuleRadius() - 1.0, Half - 1.0, CapsuleFitsTag);
}

// Sweeps the current capsule in two legs, straight up and then across, the same way round a ledge
// that a mantle takes.
bool UVNMovementComponent::IsPathClear(const FVector& Start, const FVector& Up, const FVector& Over) const
{
    const double Radius = GetCapsuleRadius() - 1.0;
    const double Half = GetCapsuleHalfHeight() - 1.0;
    FHitResult Hit;
    return !SweepCapsule(Hit, Start, Up, Radius, Half, LedgeTag) && !SweepCapsule(Hit, Up, Over, Radius, Half, LedgeTag);
}

// Looks for a ledge from where the character stands; MaxHeight is in cm above the feet. The
// outputs are written only on success. A non-finite height is refused because it would feed the
// probe count and trace ends in FindLedgeFrom.
bool UVNMovementComponent::FindMantleLedge(const FVector& Direction, float MaxHeight, FVector& OutTarget, float& OutHeight,
                                           bool bFromClimb) const
{
    const FVector D = Flatten(Direction);
    if (!HasValidData() || !std::isfinite(MaxHeight) || D.IsNearlyZero(0.0001))
    {
        return false;
    }
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    // The search starts at half the setting: 0.8 m gives 40 cm. Callers apply their own limit to
    // the height found. From a climb, anything from 10 cm up will do.
    const double MinH = bFromClimb ? 10.0 : FMath::Max(S->MantleMinHeight * 50.0, 10.0);
    const FVector L = UpdatedComponent->GetComponentLocation();
    return FindLedgeFrom(L, D, MinH, MaxHeight, bFromClimb ? MaxBackOff : 0.0, OutTarget, OutHeight);
}

// For a wall that ends under a lip: steps back 25 cm at a time until the capsule fits and a ledge
// above the lip can be reached. OutBackOff is the distance that worked, in the form StartMantle
// takes.
bool UVNMovementComponent::FindOverhangLedge(const FVector& IntoWall, const FHitResult& Overhang, FVector& OutTarget,
                                             float& OutBackOff) const
{
    const FVector D = Flatten(IntoWall);
    if (!HasValidData() || D.IsNearlyZero(0.0001))
    {
        return false;
    }
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    const double H = GetCapsuleHalfHeight();
    const FVector L = UpdatedComponent->GetComponentLocation();
    // Heights above the feet: the lip's face starts at the underside, its top lies within reach of it.
    const double Underside = Overhang.ImpactPoint.Z - (L.Z - H);
    const double MaxHeight = Underside + S->ClimbMantleHeight * 100.0;
    for (double BackOff = BackOffStep; BackOff <= MaxBackOff; BackOff += BackOffStep)
    {
        const FVector Start = L - D * BackOff;
        float Height = 0.0f;
        // Searching from 10 cm above the underside aims the first probe at the lip's face and not
        // at the wall below. The back-off passed on is 0 because this loop already does the
        // stepping.
        if (CapsuleFits(Start, static_cast<float>(H)) && FindLedgeFrom(Start, D, Underside + 10.0, MaxHeight, 0.0, OutTarget, Height))
        {
            OutBackOff = static_cast<float>(BackOff);
            return true;
        }
    }
    return false;
}

// Works in four stages, each of which can end the search: find a steep face, find a walkable top
// behind it, check that a standing capsule fits there, then find a clear way up and over. L is the
// capsule's centre, and all heights are measured from its feet.
bool UVNMovementComponent::FindLedgeFrom(const FVector& L, const FVector& D, double MinH, double MaxHeight, double LastBackOff,
                                         FVector& OutTarget, float& OutHeight) const
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    const double R = GetCapsuleRadius();
    const double H = GetCapsuleHalfHeight();
    const double Hs = GetStandingHalfHeight();
    const double Feet = L.Z - H;
    // Traces start at the capsule's centre, so the radius is added to get the reach beyond its
    // surface.
    const double Reach = S->MantleReach * 100.0 + R;
    if (MinH > MaxHeight)
    {
        return false;
    }
    // The face: the first probe from the bottom that meets a wall.
    const int32 Probes = static_cast<int32>(FMath::Min(std::floor((MaxHeight - MinH) / LedgeProbeStep) + 1.0, double(MaxLedgeProbes)));
    FHitResult Face;
    bool bFace = false;
    for (int32 Probe = 0; Probe < Probes && !bFace; ++Probe)
    {
        const FVector Start(L.X, L.Y, Feet + MinH + LedgeProbeStep * Probe);
        // A normal with |Z| under 0.5 belongs to a surface steeper than 60 degrees; a gentler
        // slope does not count as a face and the next probe is tried.
        bFace = LineTrace(Face, Start, Start + D * Reach, LedgeTag) && std::abs(Face.ImpactNormal.Z) < 0.5;
    }
    if (!bFace)
    {
        return false;
    }
    // The top, just beyond the face.
    const FVector P = FVector(Face.ImpactPoint.X, Face.ImpactPoint.Y, 0.0) + D * (R + 5.0);
    FHitResult Top;
    // Starts 5 cm above the limit, so a ledge exactly at MaxHeight is still met from outside.
    const bool bTop = LineTrace(Top, FVector(P.X, P.Y, Feet + MaxHeight + 5.0), FVector(P.X, P.Y, Feet + MinH), LedgeTag);
    const double LedgeHeight = Top.ImpactPoint.Z - Feet;
    // Starting inside something solid means the wall goes on past the allowed height, so there is
    // no top to stand on.
    if (!bTop || Top.bStartPenetrating || !IsWalkable(Top) || LedgeHeight < MinH || LedgeHeight > MaxHeight)
    {
        return false;
    }
    // The centre of a standing capsule, with its bottom 2 cm above the ledge.
    const FVector Target(P.X, P.Y, Top.ImpactPoint.Z + Hs + 2.0);
    if (!CapsuleFits(Target, static_cast<float>(Hs)))
    {
        return false;
    }
    // With LastBackOff at 0 this makes one pass, from the spot itself. Otherwise it steps back,
    // skipping spots where the capsule does not fit.
    for (double BackOff = 0.0; BackOff <= LastBackOff; BackOff += BackOffStep)
    {
        const FVector Start = L - D * BackOff;
        if (BackOff > 0.0 && !CapsuleFits(Start, static_cast<float>(H)))
        {
            continue;
        }
        // Puts the feet of the current capsule where the standing one's will be. With half heights
        // of 55 crouched and 90 standing, a target centre of 292 gives 257, and both bottoms are
        // at 202.
        const FVector Up(Start.X, Start.Y, Target.Z + H - Hs);
        if (IsPathClear(Start, Up, FVector(Target.X, Target.Y, Up.Z)))
        {
            OutTarget = Target;
            OutHeight = static_cast<float>(LedgeHeight);
            return true;
        }
    }
    return false;
}

// Builds a four-point path (here, back from the wall, up, over) and enters the Mantle mode, where
// PhysMantle follows it. Target is a centre as FindLedgeFrom returns it.
void UVNMovementComponent::StartMantle(const FVector& Target, float StartBackOff)
{
    if (!HasValidData())
    {
        return;
    }
    const FVector L = UpdatedComponent->GetComponentLocation();
    const FVector D = Flatten(Target - L);
    const double Rise = Target.Z + GetCapsuleHalfHeight() - GetStandingHalfHeight();
    double BackOff = 0.0;
    // Takes the smallest step back from which the way up is clear, beginning with the distance the
    // caller already knows. If none is clear the path goes straight up from where the character
    // is.
    for (double Try = FMath::Max(static_cast<double>(StartBackOff), 0.0); Try <= MaxBackOff; Try += BackOffStep)
    {
        const FVector Start = L - D * Try;
        FHitResult Hit;
        if (!SweepCapsule(Hit, Start, FVector(Start.X, Start.Y, Rise), GetCapsuleRadius() - 1.0, GetCapsuleHalfHeight() - 1.0,
                          MantlePathTag))
        {
            BackOff = Try;
            break;
        }
    }
    // Standing up can move the capsule's centre, so this comes before the path's first point is
    // read. It comes after the sweeps, which use the capsule as it was.
    UnCrouch(false);
    std::array<FVector, 4>& Path = State.MantlePath;
    Path[0] = UpdatedComponent->GetComponentLocation();
    Path[1] = Path[0] - D * BackOff;
    Path[2] = FVector(Path[1].X, Path[1].Y, Target.Z);
    Path[3] = Target;
    const double Length = (Path[1] - Path[0]).Size() + (Path[2] - Path[1]).Size() + (Path[3] - Path[2]).Size();
    const double Speed = FMath::Max(GetDefault<UVNPlayerSettings>()->MantleSpeed * 100.0, 10.0);
    State.MantleDuration = static_cast<float>(FMath::Max(Length / Speed, 0.1));
    State.MantleElapsed = 0.0f;
    // A roll or slide still running would go on steering speed and rotation after the mantle.
    State.RollTimeLeft = 0.0f;
    State.SlideTimeLeft = 0.0f;
    Velocity = FVector(0.0, 0.0, 0.0);
    // Comes last: PhysMantle lets go at once if it finds the mode without a duration.
    SetMovementMode(MOVE_Custom, static_cast<uint8>(EVNMoveMode::Mantle));
}

// Places the character by elapsed time along the whole path, so the pace is even across the legs
// whatever the frame rate.
void UVNMovementComponent::PhysMantle(float DeltaSeconds)
{
    // Delta is divided by this time below, so a step of practically nothing is skipped.
    if (DeltaSeconds < 0.000001f)
    {
        return;
    }
    if (State.MantleDuration <= 0.0f)
    {
        // A correction put the character here without a path to follow: let go where it stands.
        SetMovementMode(MOVE_Falling);
        return;
    }
    State.MantleElapsed = FMath::Min(State.MantleElapsed + DeltaSeconds, State.MantleDuration);
    const std::array<FVector, 4>& P = State.MantlePath;
    const double Lengths[3] = {(P[1] - P[0]).Size(), (P[2] - P[1]).Size(), (P[3] - P[2]).Size()};
    // With legs of 0, 150 and 50 cm and a duration of 1 s, 0.8 s gives 160 cm along. The loop
    // passes the empty first leg and takes off 150, leaving 10 cm into the last leg.
    double Along = FMath::Max(Lengths[0] + Lengths[1] + Lengths[2], 1.0) * (State.MantleElapsed / State.MantleDuration);
    int32 Segment = 0;
    while (Along > Lengths[Segment] && Segment < 2)
    {
        Along -= Lengths[Segment];
        ++Segment;
    }
    // A leg of no length, such as the first without a back-off, has no fraction to work out, so
    // its end point is used.
    const FVector Point = Lengths[Segment] > 0.0
                              ? P[Segment] + (P[Segment + 1] - P[Segment]) * FMath::Clamp(Along / Lengths[Segment], 0.0, 1.0)
                              : P[Segment + 1];
    const FVector Delta = Point - UpdatedComponent->GetComponentLocation();
    const FRotator Facing(0.0, Flatten(P[3] - P[0]).Rotation().Yaw, 0.0);
    // Moves without a sweep; the clearance tests were made before the mantle began.
    MoveUpdatedComponent(Delta, Facing.Quaternion(), false);
    Velocity = Delta / static_cast<double>(DeltaSeconds);
    if (State.MantleElapsed >= State.MantleDuration)
    {
        State.MantleDuration = 0.0f;
        // The speed of the climb up must not carry over into walking.
        Velocity = FVector(0.0, 0.0, 0.0);
        SetMovementMode(MOVE_Walking);
    }
}

void UVNMovementComponent::PhysCustom(float DeltaTime, int32 Iterations)
{
    if (IsInMoveMode(EVNMoveMode::Mantle))
    {
        PhysMantle(DeltaTime);
    }
    else if (IsInMoveMode(EVNMoveMode::Climb))
    {
        PhysClimb(DeltaTime, Iterations);
    }
    Super::PhysCustom(DeltaTime, Iterations);
}

void UVNMovementComponent::CarryOutPendingAction(EVNPendingAction Action)
{
    switch (Action)
    {
    case EVNPendingAction::JumpOffWall:
        JumpOffWall();
        break;
    case EVNPendingAction::Mantle:
        // The choice was made in DoJump and the mode may have changed since, so it is checked
        // again before the manoeuvre starts.
        if (IsMovingOnGround() || IsFalling())
        {
            StartMantle(State.PendingMantleTarget, 0.0f);
        }
        break;
    case EVNPendingAction::Climb:
        if (IsMovingOnGround() || IsFalling())
        {
            StartClimb(State.PendingClimbHit);
        }
        break;
    case EVNPendingAction::None:
        break;
    }
}

// Searches along the intended direction, where DoJump uses the facing. A ledge is preferred, and
// taking one ends the search so that a climb does not start over the mantle.
void UVNMovementComponent::TryMidAirGrabs()
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    const FVector Direction = GetIntendedDirection();
    if (S->bMantle && S->bMantleInAir)
    {
        FVector Target;
        float Height = 0.0f;
        // In the air half the minimum height is enough, where a jump press asks for all of it.
        if (FindMantleLedge(Direction, S->MantleAirMaxHeight * 100.0f, Target, Height, false) && Height >= S->MantleMinHeight * 50.0f)
        {
            StartMantle(Target, 0.0f);
            return;
        }
    }
    FHitResult Wall;
    // While RegrabLeft is running no wall is taken, though a ledge still can be.
    if (S->bClimb && State.RegrabLeft <= 0.0f && FindClimbableWall(Direction, Wall))
    {
        StartClimb(Wall);
    }
}
