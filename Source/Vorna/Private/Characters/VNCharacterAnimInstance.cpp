/*
 * Picks one named clip per update from how the character moves, and matches the speed of the
 * stride clips to the ground speed. Each update gathers the movement into one state, maps that to
 * a clip name, starts the clip only if the name changed, and then steers the rate. Gathering the
 * state also advances the counters for time in the air and time left of a landing, so it has to
 * run exactly once per update.
 */
#include "Vorna/Characters/VNCharacterAnimInstance.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Animation/SkeletalMesh.h"
#include "Render/SkeletalMeshComponent.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

VN_IMPLEMENT_CLASS(UVNCharacterAnimInstance)

namespace
{
// The one-shot clips: they play once and hold their last pose; the rest loop.
bool PlaysOnce(const std::string& Clip)
{
    return Clip == "Jump" || Clip == "Land";
}
} // namespace

// The first match wins, so the order is the priority: downed beats falling and falling beats
// crouching. Sprinting is tested before landing and cuts it short, while slower movement waits for
// the landing to end.
const char* UVNCharacterAnimInstance::ChooseClipName(const FMoveState& Move)
{
    if (Move.bDowned)
    {
        return "Downed";
    }
    if (Move.bFalling)
    {
        // At zero vertical speed the answer is already "Fall", so walking off an edge never shows
        // the jump.
        return Move.RiseSpeed > 0.0 ? "Jump" : "Fall";
    }
    const bool bMoving = Move.GroundSpeed > RunFromSpeed;
    if (Move.bCrouched)
    {
        return bMoving ? "CrouchWalk" : "CrouchIdle";
    }
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    // Settings are in metres per second and velocity in centimetres, so 50 gives the midpoint of
    // the two speeds. Walking at 4 and sprinting at 6 puts the limit at 500.
    if (Move.GroundSpeed > (Settings->WalkSpeed + Settings->SprintSpeed) * 50.0)
    {
        return "Sprint";
    }
    if (Move.bLanding)
    {
        return "Land";
    }
    if (Move.GroundSpeed > Settings->WalkSpeed * 100.0 * WalkShare)
    {
        return "Run";
    }
    return bMoving ? "Walk" : "Idle";
}

UVNCharacterAnimInstance::FMoveState UVNCharacterAnimInstance::ReadMove(const AVNCharacter& Character, float DeltaSeconds)
{
    FMoveState Move;
    const FVector Velocity = Character.GetVelocity();
    Move.bDowned = Character.CombatComp->bDowned;
    Move.bFalling = Character.GetVNMovement()->IsFalling();
    Move.bCrouched = Character.bIsCrouched;
    Move.RiseSpeed = Velocity.Z;
    Move.GroundSpeed = Velocity.Size2D();
    if (Move.bFalling)
    {
        // Time in the air adds up over the updates, and a new fall cancels what was left of an
        // earlier landing.
        FallingFor += DeltaSeconds;
        LandingLeft = 0.0f;
    }
    else
    {
        // True only on the first grounded update after a long enough fall, because FallingFor is
        // cleared just below. This same update already counts against the clip: a landing of 0.8
        // seconds with a step of 0.1 leaves 0.7.
        if (FallingFor >= LandAfterFalling)
        {
            const UAnimSequence* Land = GetSkeletalMesh()->FindClip("Land");
            LandingLeft = Land ? Land->GetPlayLength() : 0.0f;
        }
        FallingFor = 0.0f;
        LandingLeft = FMath::Max(LandingLeft - DeltaSeconds, 0.0f);
        Move.bLanding = LandingLeft > 0.0f;
    }
    return Move;
}

// At its own speed (the walk, crouch or sprint speed) a stride clip plays at rate 1.
void UVNCharacterAnimInstance::SteerRate(const AVNCharacter& Character)
{
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    // The clips without a stride get 0, which leaves the rate untouched below.
    const float ClipSpeed = ClipName == "Walk"         ? Settings->WalkSpeed * 100.0f * WalkClipShare
                            : ClipName == "Run"        ? Settings->WalkSpeed * 100.0f
                            : ClipName == "Sprint"     ? Settings->SprintSpeed * 100.0f
                            : ClipName == "CrouchWalk" ? Settings->CrouchSpeed * 100.0f
                                                       : 0.0f;
    if (ClipSpeed > 0.0f)
    {
        // With a clip speed of 400, moving at 500 plays at 1.25, while 700 would be 1.75 and is
        // held at 1.5.
        SetClipRate(FMath::Clamp(static_cast<float>(Character.GetVelocity().Size2D()) / ClipSpeed, 0.5f, 1.5f));
    }
}

void UVNCharacterAnimInstance::NativeUpdateAnimation(float DeltaSeconds)
{
    // The outer is the mesh component and its owner the character. If either is something else, or
    // no mesh is set, the update ends here and the counters stand still; ReadMove relies on this
    // test when it uses the mesh.
    const auto* Component = Cast<USkeletalMeshComponent>(GetOuter());
    const auto* Character = Component ? Cast<AVNCharacter>(Component->GetOwner()) : nullptr;
    const USkeletalMesh* Mesh = GetSkeletalMesh();
    if (!Character || !Mesh)
    {
        return;
    }
    const char* Wanted = ChooseClipName(ReadMove(*Character, DeltaSeconds));
    // Comparing names lets a running clip carry on instead of being asked for again each frame,
    // and lets the one-shot clips hold their last pose.
    if (ClipName != Wanted)
    {
        ClipName = Wanted;
        PlayClip(Mesh->FindClip(ClipName), !PlaysOnce(ClipName));
    }
    SteerRate(*Character);
}
