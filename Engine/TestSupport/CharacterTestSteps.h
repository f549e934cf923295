// For tests that walk characters through a test game (its floor and blocking
// boxes come from TestGamePhysics.h): frames stepped with the same movement
// input before each, and where a character's feet are. Header only; the tests
// that include it link the movement and physics modules.
#pragma once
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
} // namespace VNCharacterTest
