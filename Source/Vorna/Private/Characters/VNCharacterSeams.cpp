// AVNCharacter: the jump permission, and the places where input, firing,
// scripted actions and presentation join the frame. Keys and their handlers,
// bolts, the console's scripted moves and the body's look arrive with their own
// work; until then these do nothing and the character stands as it is.
#include "Vorna/Characters/VNCharacter.h"

#include "Vorna/Characters/VNMovementComponent.h"

bool AVNCharacter::CanJumpInternal() const
{
    if (Super::CanJumpInternal())
    {
        return true;
    }
    // Coyote time: just walked off an edge, not after a jump.
    const UVNMovementComponent* Movement = Cast<UVNMovementComponent>(GetCharacterMovement());
    return Movement && Movement->CanAttemptJump() && JumpCurrentCountPreJump == 0 && Movement->CanCoyoteJump();
}

void AVNCharacter::UpdateScriptedPush()
{
    // The console's scripted push: none yet.
}

void AVNCharacter::UpdateAutomaticFire()
{
    // Fire held: no bolts yet.
}

void AVNCharacter::UpdatePresentation(float)
{
    // Colours, name tag and move animations: none yet.
}
