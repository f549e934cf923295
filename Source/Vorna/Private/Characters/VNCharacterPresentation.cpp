// AVNCharacter: how a player's character looks on every machine. Nothing here
// replicates: the look comes from the player state and the replicated state.
// The mesh and clips are glTF content the animation layer loads (and owns);
// a mesh that does not load leaves the simple shapes. The move animations
// play whatever clips MoveClips holds on the mesh's animation instance.
#include "Vorna/Characters/VNCharacter.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Animation/AnimAssets.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "Object/Class.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/PlayerView.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextRenderComponent.h"
#include "World/World.h"

#include "Core/Log.h"
#include "Core/MathUtil.h"

#include <cmath>

namespace
{
// Saturation and value are the same for all players, so the hue alone tells two simple shapes
// apart.
constexpr uint8 ShapeSaturation = 170;
constexpr uint8 ShapeValue = 220;

// A path holding the text "None" counts as unset, just like a null one, so neither reaches a
// loader.
bool IsSet(const FSoftObjectPath& Path)
{
    return !Path.IsNull() && Path.ToString() != "None";
}

// "/Script/Vorna.VNCharacterAnimInstance": the class after the dot, when it animates meshes.
UClass* LoadAnimClass(const FSoftClassPath& Path)
{
    if (!IsSet(Path))
    {
        return nullptr;
    }
    const std::string& Text = Path.ToString();
    const size_t Dot = Text.rfind('.');
    // Without a dot the whole text is taken as the class name.
    UClass* Class = UClass::FindClass(Dot == std::string::npos ? Text : Text.substr(Dot + 1));
    // A class that is not an anim instance gives null, and the caller then leaves the mesh's anim
    // class alone.
    return Class && Class->IsChildOf(UAnimInstance::StaticClass()) ? Class : nullptr;
}

const UAnimSequence* LoadClip(const FSoftObjectPath& Path)
{
    return IsSet(Path) ? VNAnimAssets::LoadClip(Path.ToString()) : nullptr;
}
} // namespace

// The look comes first, so a mesh set in this call already has its clips loaded when the move
// animation is worked out. Name tag, downed pose and shape colour are kept up only for characters
// this machine does not control.
void AVNCharacter::UpdatePresentation(float)
{
    ApplyPlayerLook();
    UpdateMoveAnimation();
    if (!IsLocallyControlled())
    {
        UpdateRemotePresentation();
    }
}

// Odd ids take the alternative mesh if one is set; otherwise the main mesh serves for both. The
// returned reference points into the default settings object.
const FSoftObjectPath& AVNCharacter::ChoosePlayerMesh(int32 PlayerId)
{
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    // The remainder keeps the sign of the id: -3 % 2 is -1, so both signs are tested.
    const bool bOdd = PlayerId % 2 == 1 || PlayerId % 2 == -1;
    return bOdd && IsSet(Settings->PlayerMeshAlt) ? Settings->PlayerMeshAlt : Settings->PlayerMesh;
}

// Multiplying by an odd number spreads neighbouring ids around the hue circle without repeating
// within 256 ids: id 0 gives 20, id 1 gives 87, and id 4 gives 288, which wraps to 32.
uint8 AVNCharacter::PlayerHue(int32 PlayerId)
{
    // Unsigned: large ids wrap instead of overflowing.
    return static_cast<uint8>((static_cast<uint32>(PlayerId) * 67u + 20u) & 0xFFu);
}

// Does its work once, on the first call that finds a player state; until then it returns and waits
// for the next call.
void AVNCharacter::ApplyPlayerLook()
{
    const APlayerState* State = GetPlayerState();
    if (bLookApplied || !State)
    {
        return;
    }
    // Set before loading, so a mesh that fails is tried and logged once rather than on each
    // update.
    bLookApplied = true;
    const FSoftObjectPath& MeshPath = ChoosePlayerMesh(State->GetPlayerId());
    if (!IsSet(MeshPath))
    {
        return;
    }
    std::string Problem;
    USkeletalMesh* BodyMesh = VNAnimAssets::LoadSkeletalMesh(MeshPath.ToString(), &Problem);
    if (!BodyMesh)
    {
        VN_LOG(LogVornaPlayer, Warning, "%s: the player mesh %s cannot be loaded (%s); the simple shapes stay", GetName().c_str(),
               MeshPath.ToString().c_str(), Problem.c_str());
        return;
    }
    Mesh->SetSkeletalMesh(BodyMesh);
    if (UClass* AnimClass = LoadAnimClass(GetDefault<UVNPlayerSettings>()->PlayerAnimClass))
    {
        Mesh->SetAnimInstanceClass(AnimClass);
    }
    // The shapes go only after the mesh has loaded, so the early returns above leave a visible
    // body.
    BodyShape->SetVisibility(false, true);
    HeadShape->SetVisibility(false, true);
    // On a mesh without this socket the focus stays where it was attached before.
    if (Mesh->DoesSocketExist("hand_r"))
    {
        Focus->AttachToComponent(Mesh, FAttachmentTransformRules::SnapToTargetNotIncludingScale, "hand_r");
        Focus->SetRelativeLocation(FVector(0.0, 10.0, 0.0));
    }
    LoadLookClips();
}

// The directional roll clips are all or nothing, because the roll picks one by its index from 0 to
// 7. One missing clip, or a count other than eight, empties the set, and the single roll clip
// under kind 1 takes over.
void AVNCharacter::LoadLookClips()
{
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    bool bAllLoaded = true;
    for (const FSoftObjectPath& Path : Settings->RollClips)
    {
        const UAnimSequence* Clip = LoadClip(Path);
        bAllLoaded = bAllLoaded && Clip;
        // A clip that failed is pushed as null; the check after the loop then clears the whole
        // set, so no null stays behind.
        RollClipSet.push_back(Clip);
    }
    if (!bAllLoaded || RollClipSet.size() != 8)
    {
        RollClipSet.clear();
    }
    // The numbers are the kinds CurrentMoveKind returns. A clip that does not load gets no entry,
    // and that move then plays nothing.
    const std::pair<uint8, const FSoftObjectPath*> Moves[] = {{1, &Settings->RollClip},   {2, &Settings->SlideClip},
                                                              {5, &Settings->CrouchClip}, {3, &Settings->MantleClip},
                                                              {4, &Settings->ClimbClip}};
    for (const auto& [Kind, Path] : Moves)
    {
        if (const UAnimSequence* Clip = LoadClip(*Path))
        {
            MoveClips[Kind] = Clip;
        }
    }
}

// Rewrites text and pose on each call, so getting up again needs no step of its own. Without a
// player state the name is empty and the colour is that of id 0.
void AVNCharacter::UpdateRemotePresentation()
{
    const APlayerState* State = GetPlayerState();
    const bool bDowned = CombatComp->bDowned;
    NameTag->SetText((State ? State->GetPlayerName() : std::string()) + (bDowned ? " (downed)" : ""));

    BodyShape->SetRelativeRotation(FRotator(bDowned ? 80.0 : 0.0, 0.0, 0.0));
    HeadShape->SetRelativeLocation(bDowned ? FVector(80.0, 0.0, -70.0) : FVector(0.0, 0.0, 75.0));
    // The mesh stands turned by -90 degrees, so it needs roll to tip over the same way the body
    // shape does with pitch.
    Mesh->SetRelativeRotation(FRotator(0.0, -90.0, bDowned ? 80.0 : 0.0));

    FMinimalViewInfo View;
    // With no local viewer or no view, the tag keeps its last rotation.
    if (const APlayerController* Viewer = GetWorld()->GetFirstPlayerController(); Viewer && VNView::CalcPlayerView(*Viewer, 0.0f, View))
    {
        const FVector ToCamera = View.Location - NameTag->GetComponentLocation();
        // Only the yaw is used, so the tag turns to the camera but stays upright.
        NameTag->SetWorldRotation(FRotator(0.0, ToCamera.Rotation().Yaw, 0.0));
    }

    const int32 Id = State ? State->GetPlayerId() : 0;
    // Colouring creates a new material instance, so it runs only when the id differs from the one
    // last coloured.
    if (Id != ColourPlayerId)
    {
        ColourPlayerId = Id;
        ApplyPlayerColour(Id);
    }
}

// Tints the two simple shapes, not the mesh. If the base material is not found they keep the
// material they have.
void AVNCharacter::ApplyPlayerColour(int32 PlayerId)
{
    UMaterial* Material = UMaterial::FindMaterial("/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial");
    if (!Material)
    {
        return;
    }
    UMaterialInstanceDynamic* Tint = UMaterialInstanceDynamic::Create(Material, this);
    Tint->SetVectorParameterValue("Color", FLinearColor::MakeFromHSV8(PlayerHue(PlayerId), ShapeSaturation, ShapeValue));
    BodyShape->SetMaterial(0, Tint);
    HeadShape->SetMaterial(0, Tint);
}

// The first match wins: mantle, climb, roll, slide, crouch, then 0 for none. The result is the key
// into MoveClips and the index into the play rates, so those places must change together.
uint8 AVNCharacter::CurrentMoveKind() const
{
    const UVNMovementComponent* Movement = GetVNMovement();
    if (Movement->IsInMoveMode(EVNMoveMode::Mantle))
    {
        return 3;
    }
    if (Movement->IsInMoveMode(EVNMoveMode::Climb))
    {
        return 4;
    }
    // The owner and the server ask the movement component about rolls and slides; other machines
    // go by the replicated move.
    const bool bOwnState = IsLocallyControlled() || HasAuthority();
    const bool bRolling = bOwnState ? Movement->IsRolling() : ReplicatedMove == EVNReplicatedMove::Rolling;
    const bool bSliding = bOwnState ? Movement->IsSliding() : ReplicatedMove == EVNReplicatedMove::Sliding;
    return bRolling ? 1 : bSliding ? 2 : bIsCrouched ? 5 : 0;
}

// Splits the circle into eight steps of 45 degrees, starting at straight ahead. Facing 90 and
// rolling towards 180 gives 90 / 45 + 0.5 = 2.5, so clip 2; a relative yaw of -90 gives step -2,
// which becomes clip 6.
int32 AVNCharacter::DirectionalRollIndex(double DirectionYaw, double ActorYaw)
{
    const double Relative = FRotator::NormalizeAxis(DirectionYaw - ActorYaw);
    // Halves go up: a roll exactly between two clips takes the clockwise one.
    const int32 Step = static_cast<int32>(std::floor(Relative / 45.0 + 0.5));
    // The remainder of a negative step is negative or zero, so 8 is added before the second
    // remainder: -1 becomes 7.
    return ((Step % 8) + 8) % 8;
}

// Starts a clip only when the kind of move changes. A roll therefore keeps the direction clip it
// began with, even if the direction worked out here changes later.
void AVNCharacter::UpdateMoveAnimation()
{
    UAnimInstance* Anim = Mesh->GetAnimInstance();
    if (!Anim)
    {
        return;
    }
    const uint8 Kind = CurrentMoveKind();
    auto Found = MoveClips.find(Kind);
    const UAnimSequence* Clip = Found == MoveClips.end() ? nullptr : Found->second;
    if (Kind == 1 && RollClipSet.size() == 8)
    {
        const bool bOwnState = IsLocallyControlled() || HasAuthority();
        // Machines without the movement's own roll direction take the horizontal direction of
        // travel instead.
        const FVector Direction = bOwnState ? GetVNMovement()->GetMoveState().RollDirection : GetVelocity().GetSafeNormal2D();
        Clip = RollClipSet[DirectionalRollIndex(Direction.Rotation().Yaw, GetActorRotation().Yaw)];
    }
    if (Kind != LastMoveClip)
    {
        LastMoveClip = Kind;
        // The old clip is faded out even when the new kind has none, so a finished move does not
        // linger.
        Anim->StopSlotAnimation(0.15f, "DefaultSlot");
        if (Clip)
        {
            // Fits the clip into the roll time: a 1.2 s clip with RollSeconds 0.6 plays at rate 2.
            // The floor of 0.1 keeps a zero setting from dividing by zero.
            const float RollRate = Clip->GetPlayLength() / FMath::Max(GetDefault<UVNPlayerSettings>()->RollSeconds, 0.1f);
            // Indexed by kind, 0 to 5; a new kind needs its own entry here.
            const float Rates[] = {1.0f, RollRate, 0.6f, 1.5f, 1.0f, 0.6f};
            // Climbing gets a very high loop count, since it lasts until the kind changes; the
            // other moves play once.
            Anim->PlaySlotAnimationAsDynamicMontage(Clip, "DefaultSlot", 0.1f, 0.15f, Rates[Kind], Kind == 4 ? 100000 : 1, -1.0f, 0.0f);
        }
    }
    SteerMoveMontage(*Anim, Kind);
}

void AVNCharacter::SteerMoveMontage(UAnimInstance& Anim, uint8 Kind)
{
    UAnimMontage* Montage = Anim.GetCurrentActiveMontage();
    if (!Montage)
    {
        return;
    }
    // Slide and crouch hold their pose once down; a climber keeps still limbs when not moving.
    if ((Kind == 2 || Kind == 5) && Anim.Montage_GetPosition(Montage) >= 0.3f)
    {
        // At rate 0 the position stops advancing, so the montage does not run to its end while the
        // player stays down.
        Anim.Montage_SetPlayRate(Montage, 0.0f);
    }
    else if (Kind == 4)
    {
        // The squared limit of 100 means 10 cm/s, so tiny corrections along the wall do not move
        // the limbs.
        Anim.Montage_SetPlayRate(Montage, GetVelocity().SizeSquared() > 100.0 ? 1.0f : 0.0f);
    }
}
