// UVNCharacterAnimInstance: the player character's animation class (the
// shipped PlayerAnimClass). Each tick it picks the base clip from how the
// character moves: Downed; Jump or Fall in the air; Land for a moment after a
// fall; CrouchIdle or CrouchWalk while crouched; Sprint, Run or Walk by ground
// speed; else Idle. The stride clips keep pace with the speed; each change of
// clip cross-fades. The clips are taken by name from the mesh it animates.
// The move animations (roll, slide, mantle ...) play over it on the slot.
// Owned by the character's skeletal mesh component; it reads, never steers,
// the character.
#pragma once
#include "Animation/AnimInstance.h"

#include <string>

class AVNCharacter;

class UVNCharacterAnimInstance : public UAnimInstance
{
    VN_CLASS(UVNCharacterAnimInstance, UAnimInstance)
public:
    // The ground speed (cm/s) above which the body walks.
    static constexpr float RunFromSpeed = 10.0f;
    // Shares of the walk speed: up to the first the body walks, above it runs.
    static constexpr float WalkShare = 0.5f;
    // At rate 1 the walk clip keeps pace with this share of the walk speed.
    static constexpr float WalkClipShare = 0.4f;
    // Only a fall at least this long (s) ends in the landing clip.
    static constexpr float LandAfterFalling = 0.3f;

    // What the character's movement shows, as the clip choice reads it.
    struct FMoveState
    {
        bool bDowned = false;
        bool bFalling = false;
        bool bCrouched = false;
        double RiseSpeed = 0.0;   // cm/s, up positive
        double GroundSpeed = 0.0; // cm/s
        bool bLanding = false;    // just landed from a fall
    };

    // The clip for how the character moves now.
    static const char* ChooseClipName(const FMoveState& Move);
    const std::string& GetClipName() const { return ClipName; }

protected:
    void NativeUpdateAnimation(float DeltaSeconds) override;

private:
    FMoveState ReadMove(const AVNCharacter& Character, float DeltaSeconds);
    void SteerRate(const AVNCharacter& Character);

    std::string ClipName;
    float FallingFor = 0.0f;
    float LandingLeft = 0.0f;
};
