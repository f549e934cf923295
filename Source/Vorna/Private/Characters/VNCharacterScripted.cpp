// UVNCharacterControls: scripted actions. A script (VornaDo, autoplay) presses
// the character's keys by verb: move, jump, face, interact and the smith's
// actions. The scripted push runs on world time, so a paused or fast-stepped
// world pushes for the frames its own clock gives.
#include "Vorna/Characters/VNCharacterControls.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Crafting/VNSmithComponent.h"

#include "Framework/Controller.h"
#include "World/World.h"

#include "Object/WeakObjectPtr.h"

#include "Core/MathUtil.h"
#include "Core/StringUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
// Halves go up, as the engine rounds.
int32 WholeNumber(float Value)
{
    // 2.5 gives 3 and -2.5 gives -2. The sum is made in double, so adding the half does not round
    // in float.
    return static_cast<int32>(std::floor(static_cast<double>(Value) + 0.5));
}
} // namespace

// The callback holds only a weak pointer, so it does nothing if the controls are gone when the
// time is up. The handle is local and not kept, so a caller cannot cancel the timer through it.
void UVNCharacterControls::AfterSeconds(float Seconds, void (UVNCharacterControls::*Then)())
{
    TWeakObjectPtr<UVNCharacterControls> Weak(this);
    FTimerHandle Handle;
    GetWorld()->GetTimerManager().SetTimer(
        Handle, this,
        [Weak, Then] {
            if (UVNCharacterControls* Still = Weak.Get())
            {
                (Still->*Then)();
            }
        },
        Seconds, false);
}

void UVNCharacterControls::StopScriptedGrinding()
{
    Smith().SetGrinding(false);
}

// Verbs match in any letter case. Body verbs are tried first, and a word neither list knows is
// ignored without a message.
void UVNCharacterControls::DoAction(const std::string& Verb, float A, float B)
{
    const std::string Word = VNString::ToLower(Verb);
    if (!DoBodyAction(Word, A, B))
    {
        DoSmithAction(Word, A, B);
    }
}

// The result tells whether the verb is known, not whether the action took place: a roll refused by
// IsAbleToAct still returns true, which keeps the word from going on to the smith's verbs.
bool UVNCharacterControls::DoBodyAction(const std::string& Word, float A, float B)
{
    UVNMovementComponent& Movement = *Character().GetVNMovement();
    if (Word == "roll")
    {
        if (IsAbleToAct())
        {
            Movement.SetRollRequested(true);
        }
    }
    else if (Word == "jump" || Word == "jumphold")
    {
        if (IsAbleToAct())
        {
            PressJump();
        }
        // A plain jump lets go of the key by itself after 0.15 s; "jumphold" keeps it down until
        // "jumpoff" arrives.
        if (Word == "jump")
        {
            AfterSeconds(0.15f, &UVNCharacterControls::ReleaseJump);
        }
    }
    else if (Word == "jumpoff")
    {
        ReleaseJump();
    }
    else if (Word == "sprint" || Word == "sprintoff")
    {
        Movement.SetSprintHeld(Word == "sprint");
    }
    else if (Word == "crouch" || Word == "crouchoff")
    {
        Movement.bWantsToCrouch = Word == "crouch";
    }
    else if (Word == "interact")
    {
        Character().Interact();
    }
    else if (Word == "face")
    {
        if (AController* Owner = Character().GetController())
        {
            // A is the yaw and B the pitch, in degrees.
            Owner->SetControlRotation(FRotator(B, A, 0.0));
        }
    }
    else if (Word == "push")
    {
        // A is a world yaw and B a time in seconds: A 90 and B 2 at world time 10 push along +Y
        // until 12. A new push replaces the running one.
        PushDirection = FRotator(0.0, A, 0.0).Vector();
        PushUntil = GetWorld()->GetTimeSeconds() + B;
    }
    else
    {
        return false;
    }
    return true;
}

bool UVNCharacterControls::DoSmithAction(const std::string& Word, float A, float B)
{
    UVNSmithComponent& Smith = this->Smith();
    if (Word == "pick")
    {
        // Scripts count from one and the smith from zero, so "pick 1 2" asks for 0 and 1.
        Smith.Pick(WholeNumber(A) - 1, WholeNumber(B) - 1);
    }
    else if (Word == "aim")
    {
        Smith.SetAim(A);
    }
    else if (Word == "cursor")
    {
        Smith.SetCursor(FVector2D(A, B));
    }
    else if (Word == "place" || Word == "turn")
    {
        // Starts from a copy of the current pose, so placing keeps the yaw and turning keeps the
        // position.
        FVNBarPose Pose = Smith.Steered().LocalPose;
        if (Word == "place")
        {
            Pose.X = A;
            Pose.Y = B;
        }
        else
        {
            Pose.Yaw = A;
        }
        Smith.SetLocalPose(Pose);
    }
    else if (Word == "cut")
    {
        Smith.Blow(EVNBlow::Cut, 1.0f);
    }
    else if (Word == "inspect")
    {
        Smith.ToggleInspect();
        // Checked after the toggle: A and B turn the view only when this call switched inspecting
        // on, not when it switched it off.
        if (Smith.Steered().bInspecting)
        {
            Smith.AddLookInput(FVector2D(A, B));
        }
    }
    else if (Word == "tool")
    {
        Smith.SelectTool(WholeNumber(A));
    }
    else if (Word == "across")
    {
        // A is in hundredths: 50 becomes 0.5.
        Smith.SetAcross(A * 0.01f);
    }
    else if (Word == "brush")
    {
        Smith.SetBrush(A);
    }
    else if (Word == "onedge")
    {
        Smith.ToggleEdge();
    }
    else if (Word == "blow" || Word == "peen")
    {
        Smith.Blow(Word == "blow" ? EVNBlow::Flat : EVNBlow::Peen, A);
    }
    else if (Word == "grind")
    {
        Smith.SetGrinding(true);
        // Grinding stops through the timer, after at least 0.1 s even if A is zero or negative.
        AfterSeconds(std::max(A, 0.1f), &UVNCharacterControls::StopScriptedGrinding);
    }
    else
    {
        return false;
    }
    return true;
}

// Adds movement input for one frame, so it has to run each frame while the push lasts. A push of
// zero seconds gives no input, because the end time itself is already outside.
void UVNCharacterControls::TickScriptedPush()
{
    if (GetWorld()->GetTimeSeconds() < PushUntil)
    {
        Character().AddMovementInput(PushDirection, 1.0f);
    }
}
