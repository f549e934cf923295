// For tests that walk characters through a test game (its floor and blocking
// boxes come from TestGamePhysics.h): frames stepped with the same movement
// input before each, where a character's feet are, and the bits of what a
// move leaves of its body. Header only; the tests that include it link the
// movement and physics modules.
#pragma once
#include "BitRecord.h"
#include "TestGamePhysics.h"

#include "Movement/Character.h"

#include "Physics/CapsuleComponent.h"

#include "World/World.h"

#include <functional>

namespace VNCharacterTest
{
// Steps World Frames times, adding Input to Character (when there is one) before each frame and
// calling Each with the frame's number after it.
inline void StepFrames(UWorld* World, float FrameTime, int32 Frames, ACharacter* Character, const FVector& Input,
                       const std::function<void(int32)>& Each)
{
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        if (Character && !Input.IsNearlyZero())
        {
            Character->AddMovementInput(Input);
        }
        World->Tick(FrameTime);
        if (Each)
        {
            Each(Frame);
        }
    }
}

inline double Feet(const ACharacter* Character)
{
    return Character->GetActorLocation().Z - Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
}

// How a saved move recorded its end, bit for bit.
inline std::vector<std::string> MoveEndBits(const FSavedMove_Character& Move)
{
    FBitRecord Bits;
    Bits.AddAll(Move.SavedLocation, Move.SavedRotation, Move.SavedVelocity, Move.EndPackedMovementMode, Move.EndRelativeLocation,
                Move.EndRelativeRotation, Move.EndFloor, Move.EndCapsuleRadius, Move.EndCapsuleHalfHeight, Move.bEndCrouched);
    return Bits.Get();
}

// Everything of the body that a move leaves for the next one, bit for bit.
inline std::vector<std::string> BodyBits(const ACharacter* Character)
{
    const UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    const UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
    FBitRecord Bits;
    Bits.AddAll(Character->GetActorLocation(), Character->GetActorRotation(), Movement->Velocity, Movement->GetPackedMovementMode(),
                Movement->CurrentFloor, Capsule->GetUnscaledCapsuleHalfHeight(), Character->bIsCrouched.Get(), Character->JumpCurrentCount);
    return Bits.Get();
}
} // namespace VNCharacterTest
