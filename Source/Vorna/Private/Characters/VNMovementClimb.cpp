// UVNMovementComponent: holding to a wall marked climbable (the Climb mode):
// taking hold, climbing up, down and sideways, the pull-up at the top, the
// step onto the floor at the bottom, letting go and the jump off.
#include "Vorna/Characters/VNMovementComponent.h"

#include "Vorna/Settings/VNPlayerSettings.h"

#include "World/Actor.h"
#include "World/PrimitiveComponent.h"

#include "Core/MathUtil.h"

#include <cmath>

namespace
{
const FName ClimbableTraceTag("VNClimbable");
const FName ClimbWallTag("VNClimbWall");

// A surface leaning more than this (normal Z) is a floor or a ceiling, not a wall.
constexpr double MaxWallNormalZ = 0.6;
// A blocking hit whose normal points down this much is an overhang.
constexpr double OverhangNormalZ = -0.3;
// The climber keeps this far from the wall, cm, and corrects only past the tolerance.
constexpr double WallGap = 2.0;
constexpr double WallGapTolerance = 0.5;
// Climbing down ends on a floor closer than this, cm.
constexpr float StepOffFloorDistance = 10.0f;

// Drops the vertical part and gives unit length. A nearly vertical vector gives zero, since what
// is left is too short to hold a direction.
FVector Flatten(const FVector& Vector)
{
    const FVector Flat(Vector.X, Vector.Y, 0.0);
    return Flat.SizeSquared() < 1e-8 ? FVector(0.0, 0.0, 0.0) : Flat.GetSafeNormal();
}
} // namespace

const FName& UVNMovementComponent::ClimbableTag()
{
    static const FName Tag("Climbable");
    return Tag;
}

// The tag may sit on the actor or on the component that was hit. The absolute value refuses floors
// and ceilings alike, even if they carry the tag.
bool UVNMovementComponent::IsClimbableHit(const FHitResult& Hit) const
{
    if (std::abs(Hit.ImpactNormal.Z) > MaxWallNormalZ)
    {
        return false;
    }
    const AActor* Actor = Hit.GetActor();
    const UPrimitiveComponent* Component = Hit.GetComponent();
    return (Actor && Actor->ActorHasTag(ClimbableTag())) || (Component && Component->ComponentHasTag(ClimbableTag()));
}

bool UVNMovementComponent::FindClimbableWall(const FVector& Direction, FHitResult& OutHit) const
{
    // While the regrab delay runs no wall is found, so a climber who has just let go does not take
    // hold again at once.
    if (!HasValidData() || State.RegrabLeft > 0.0f)
    {
        return false;
    }
    // The trace starts at the capsule's centre, so the radius is added: a reach of 0.5 with a
    // radius of 40 traces 90 cm.
    const double Reach = GetDefault<UVNPlayerSettings>()->ClimbReach * 100.0 + GetCapsuleRadius();
    const FVector L = UpdatedComponent->GetComponentLocation();
    return LineTrace(OutHit, L, L + Flatten(Direction) * Reach, ClimbableTraceTag) && IsClimbableHit(OutHit);
}

// Every refusal comes before the first change, so a false result leaves the movement as it was.
// The hit should come from a climbable wall, as the tag is not checked again here.
bool UVNMovementComponent::StartClimb(const FHitResult& Hit)
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    if (!S->bClimb || (S->bStamina && State.Stamina < S->ClimbStartStamina) || !CanOwnerAct())
    {
        return false;
    }
    UnCrouch(false);
    // Kept horizontal: PhysClimb turns it round to get the direction into the wall, and the jump
    // off uses it to push away.
    State.ClimbNormal = Flatten(Hit.ImpactNormal);
    // Ends a running roll or slide, so neither has time left during the climb.
    State.RollTimeLeft = 0.0f;
    State.SlideTimeLeft = 0.0f;
    Velocity = FVector(0.0, 0.0, 0.0);
    SetMovementMode(MOVE_Custom, static_cast<uint8>(EVNMoveMode::Climb));
    return true;
}

void UVNMovementComponent::StopClimb()
{
    if (!IsInMoveMode(EVNMoveMode::Climb))
    {
        return;
    }
    // Set before falling, so the wall just released cannot be found until the delay has run out.
    State.RegrabLeft = GetDefault<UVNPlayerSettings>()->ClimbRegrabDelay;
    SetMovementMode(MOVE_Falling);
}

void UVNMovementComponent::JumpOffWall()
{
    if (!IsInMoveMode(EVNMoveMode::Climb))
    {
        return;
    }
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    // The stored normal has no vertical part, so the next line can set Z outright without losing
    // any speed.
    Velocity = State.ClimbNormal * (S->ClimbJumpOffSpeed * 100.0);
    Velocity.Z = S->ClimbJumpOffUp * 100.0;
    State.RegrabLeft = S->ClimbRegrabDelay;
    SetMovementMode(MOVE_Falling);
}

// Looks for a ledge within the climbing mantle height. Once it returns true the mantle has
// started, so the caller must end its climb step there.
bool UVNMovementComponent::TryMantleFromClimb(const FVector& IntoWall)
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    FVector Target;
    float Height = 0.0f;
    if (!S->bMantle || !FindMantleLedge(IntoWall, S->ClimbMantleHeight * 100.0f, Target, Height, true))
    {
        return false;
    }
    StartMantle(Target, 0.0f);
    return true;
}

// Tries the ordinary ledge first and the one past the lip second. Only the second passes on a
// back-off distance from its search; the ordinary pull-up starts with zero.
bool UVNMovementComponent::TryPullUpUnderOverhang(const FVector& IntoWall, const FHitResult& Overhang)
{
    if (TryMantleFromClimb(IntoWall))
    {
        return true;
    }
    // The ledge search above meets the wall under the overhang and finds no top: look past the lip.
    FVector Target;
    float BackOff = 0.0f;
    if (!GetDefault<UVNPlayerSettings>()->bMantle || !FindOverhangLedge(IntoWall, Overhang, Target, BackOff))
    {
        return false;
    }
    StartMantle(Target, BackOff);
    return true;
}

// Unlike FindClimbableWall it takes its own start point, expects a direction already flattened and
// ignores the regrab delay: it serves a climber who is already holding on.
bool UVNMovementComponent::FindClimbWall(const FVector& Start, const FVector& IntoWall, double Reach, FHitResult& OutHit) const
{
    return LineTrace(OutHit, Start, Start + IntoWall * Reach, ClimbWallTag) && IsClimbableHit(OutHit);
}

// One climbing step: turn input into speed, move, look for the wall again, then correct the
// distance to it. A pull-up or a lost wall returns early, because the mode has changed and the
// remaining lines assume a held wall.
void UVNMovementComponent::PhysClimb(float DeltaSeconds, int32 Iterations)
{
    if (DeltaSeconds < 0.000001f)
    {
        return;
    }
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    if (!S->bClimb)
    {
        StopClimb();
        // Climbing was switched off during a climb, so the time of this step is handed to the
        // falling mode.
        StartNewPhysics(DeltaSeconds, Iterations);
        return;
    }
    const FVector W = -State.ClimbNormal;
    // Up cross into-the-wall gives the climber's right: facing +X it is +Y.
    const FVector Right = FVector(0.0, 0.0, 1.0).Cross(W);
    // Brings the acceleration back to input between -1 and 1; the floor of 1 avoids dividing by
    // zero.
    const FVector Input = Acceleration / static_cast<double>(FMath::Max(GetMaxAcceleration(), 1.0f));
    const double Forward = FMath::Clamp(Input.Dot(W), -1.0, 1.0);
    const double Side = FMath::Clamp(Input.Dot(Right), -1.0, 1.0);
    // Input towards the wall climbs and input away from it descends, each at its own speed: -0.5
    // with a down speed of 1 gives -50 cm/s after the scaling below.
    const double Climb = Forward >= 0.0 ? Forward * S->ClimbUpSpeed : Forward * S->ClimbDownSpeed;
    Velocity = CanOwnerAct() ? (Right * (Side * S->ClimbSideSpeed) + FVector(0.0, 0.0, Climb)) * 100.0 : FVector(0.0, 0.0, 0.0);

    const FVector Delta = Velocity * static_cast<double>(DeltaSeconds);
    FHitResult Hit;
    SafeMoveUpdatedComponent(Delta, W.Rotation().Quaternion(), true, Hit);
    if (Hit.IsValidBlockingHit())
    {
        // Only a climber going up tries to pull up past an overhang; otherwise the rest of the
        // move slides along whatever was hit.
        if (Forward > 0.0 && Hit.ImpactNormal.Z < OverhangNormalZ && TryPullUpUnderOverhang(W, Hit))
        {
            return;
        }
        SlideAlongSurface(Delta, 1.0f - Hit.Time, Hit.Normal, Hit, true);
    }

    const double Reach = S->ClimbReach * 100.0 + GetCapsuleRadius();
    const FVector L = UpdatedComponent->GetComponentLocation();
    FHitResult Chest;
    FHitResult Centre;
    // Two traces, one above the centre and one at it. The upper one missing while the player
    // climbs is the sign that the top is near.
    const bool bChest = FindClimbWall(L + FVector(0.0, 0.0, 0.6 * GetCapsuleHalfHeight()), W, Reach, Chest);
    const bool bCentre = FindClimbWall(L, W, Reach, Centre);
    if (!bChest && Forward > 0.0 && TryMantleFromClimb(W))
    {
        return;
    }
    // One hit is enough to hold on; with both gone there is no wall left and the climber falls.
    if (!bChest && !bCentre)
    {
        StopClimb();
        return;
    }
    const FHitResult& Wall = bCentre ? Centre : Chest;
    // Taken anew from the wall in front, so the climber follows a surface that bends.
    State.ClimbNormal = Flatten(Wall.ImpactNormal);
    // Positive means too far away. With a radius of 40 and the gap of 2, a distance of 45 gives 3
    // and moves 3 cm in; a distance of 40 gives -2 and moves 2 cm out.
    const double Gap = (L - Wall.ImpactPoint).Dot(State.ClimbNormal) - (GetCapsuleRadius() + WallGap);
    if (std::abs(Gap) > WallGapTolerance)
    {
        FHitResult GapHit;
        SafeMoveUpdatedComponent(-State.ClimbNormal * Gap, (-State.ClimbNormal).Rotation().Quaternion(), true, GapHit);
    }
    // Only climbing down looks for the floor, so taking hold while standing near the ground does
    // not end the climb at once.
    if (Forward < 0.0)
    {
        FFindFloorResult Floor;
        FindFloor(UpdatedComponent->GetComponentLocation(), Floor);
        if (Floor.IsWalkableFloor() && Floor.FloorDist < StepOffFloorDistance)
        {
            // Without the delay the walker, still facing the wall, could take hold of it again
            // straight away.
            State.RegrabLeft = S->ClimbRegrabDelay;
            SetMovementMode(MOVE_Walking);
        }
    }
}
