// UVNCharacterAnimInstance: the player character's animation class (the
// shipped PlayerAnimClass). Each tick it picks the base clip from how the
// character moves: Downed, Jump or Fall in the air, Sprint or Run by ground
// speed (sprinting above the middle of the walk and sprint speeds), else
// Idle, the run and sprint clips keeping pace with the speed; taking the clips of that name from the mesh it animates.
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
    // The ground speed (cm/s) above which the body runs.
    static constexpr float RunFromSpeed = 10.0f;

    // The clip for how the character moves now.
    static const char* ChooseClipName(const AVNCharacter& Character);
    const std::string& GetClipName() const { return ClipName; }

protected:
    void NativeUpdateAnimation(float DeltaSeconds) override;

private:
    std::string ClipName;
};
