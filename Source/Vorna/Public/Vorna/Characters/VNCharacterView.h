// UVNCharacterView: how the player sees its own character, as a component the
// character owns ("View"): the third-person camera arm from the player
// settings, first person inside first-person zones, the own body hidden on the
// player's own machine (in first person or at work at a smithy), the rule that
// turns the body, and the world's height fog hidden while the player is in the
// pathway. It moves the character's camera arm and camera (the character owns
// them; their transform exists headless too, as aims are traced from it).
#pragma once
#include "World/ActorComponent.h"

class AVNCharacter;

class UVNCharacterView : public UActorComponent
{
    VN_CLASS(UVNCharacterView, UActorComponent)
public:
    // The camera arm and the field of view from the player settings (first person keeps its eyes).
    void ApplyCameraSettings();
    void SetFirstPerson(bool bOn);
    bool IsFirstPerson() const { return bFirstPerson; }

    // The frame's steps, in the character's order: first person and the hidden body, then the body's turn.
    void TickFirstPersonAndBody();
    void TurnBody();
    // The controlling machine: the height fog follows the pathway's view.
    void TickPathwayFog();

private:
    AVNCharacter& Character() const;
    // Puts the camera at the eyes, which follow crouching.
    void ApplyFirstPersonCamera();
    // Hides the own body on the player's own machine while in first person or at work.
    void UpdateBodyVisibility();

    bool bFirstPerson = false;
    bool bBodyHiddenAtWork = false;
    bool bWasTravelling = false;
};
