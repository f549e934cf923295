// UVNCharacterLook: how a player's character looks on every machine, as a
// component the character owns ("Look"): the player mesh and animation class of
// the settings (once a player state is there), the focus in the right hand, one
// colour per player on the simple shapes, the name tag with the downed mark,
// the downed pose, and the move animations on the mesh's "DefaultSlot". Nothing
// here replicates. It holds the clips, not owns them: their loader owns them.
#pragma once
#include "World/ActorComponent.h"

#include "Core/CoreTypes.h"

#include <map>
#include <vector>

class AVNCharacter;
class FSoftObjectPath;
class UAnimInstance;
class UAnimSequence;

class UVNCharacterLook : public UActorComponent
{
    VN_CLASS(UVNCharacterLook, UActorComponent)
public:
    // The frame's look: applied once, the move animation, and for other players tag, pose and colour.
    void Update();
    // The mesh setting a player id gets: the alternative one for odd ids when it is set.
    static const FSoftObjectPath& ChoosePlayerMesh(int32 PlayerId);
    // The 8-bit hue of a player's colour on the simple shapes.
    static uint8 PlayerHue(int32 PlayerId);
    // Which of the eight roll clips a roll along DirectionYaw takes (0 forward, 2 right, 4 back, 6 left).
    static int32 DirectionalRollIndex(double DirectionYaw, double ActorYaw);
    bool IsLookApplied() const { return bLookApplied; }
    int32 GetColourPlayerId() const { return ColourPlayerId; }
    // The move being made (0 none, 1 roll, 2 slide, 3 mantle, 4 climb, 5 crouch), from the movement
    // on the controlling machine and the server, from the replicated move elsewhere.
    uint8 CurrentMoveKind() const;

    // The clip of a move kind (null: none), and the eight directional roll clips (else none).
    const UAnimSequence* GetMoveClip(uint8 Kind) const;
    const std::vector<const UAnimSequence*>& GetRollClips() const { return RollClipSet; }
    void UseMoveClip(uint8 Kind, const UAnimSequence* Clip);
    void UseRollClips(std::vector<const UAnimSequence*> Clips);

private:
    AVNCharacter& Character() const;
    void ApplyPlayerLook();
    // The roll clip set and the move clips of the settings (once a mesh is on).
    void LoadLookClips();
    // Name tag, downed pose, the tag facing the local camera and the colour: other players only.
    void UpdateRemotePresentation();
    void ApplyPlayerColour(int32 PlayerId);
    // Starts, stops and steers the move animation.
    void UpdateMoveAnimation();
    void SteerMoveMontage(UAnimInstance& Anim, uint8 Kind);

    bool bLookApplied = false;
    int32 ColourPlayerId = -1;
    std::map<uint8, const UAnimSequence*> MoveClips;
    std::vector<const UAnimSequence*> RollClipSet;
    uint8 LastMoveClip = 0;
};
