// UVNCharacterLook: how a player's character looks on every machine. Nothing here
// replicates: the look comes from the player state and the replicated state.
// The mesh and clips are glTF content the animation layer loads (and owns);
// a mesh that does not load leaves the simple shapes. The move animations
// play whatever clips MoveClips holds on the mesh's animation instance.
#include "Vorna/Characters/VNCharacterLook.h"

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

#include "Object/Reflection.h"

#include "Core/Check.h"
#include "Core/Log.h"
#include "Core/MathUtil.h"

#include <cmath>

namespace
{
// Saturation and value are the same for all players; only the hue from PlayerHue tells them apart.
constexpr uint8 ShapeSaturation = 170;
constexpr uint8 ShapeValue = 220;

// A path whose text is "None" counts as unset too, so that it is not passed to a loader as if it
// were a file.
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
    // Text without a dot is taken whole as the class name. An unknown class, or one that is no
    // UAnimInstance, gives null, and the caller then leaves the mesh's animation class as it is.
    UClass* Class = UClass::FindClass(Dot == std::string::npos ? Text : Text.substr(Dot + 1));
    return Class && Class->IsChildOf(UAnimInstance::StaticClass()) ? Class : nullptr;
}

// An unset path gives null without asking the loader, so a clip that is not configured costs no
// load attempt.
const UAnimSequence* LoadClip(const FSoftObjectPath& Path)
{
    return IsSet(Path) ? VNAnimAssets::LoadClip(Path.ToString()) : nullptr;
}
} // namespace

VN_IMPLEMENT_CLASS(UVNCharacterLook)

AVNCharacter& UVNCharacterLook::Character() const
{
    auto* Owner = Cast<AVNCharacter>(GetOwner());
    // Made by the character's constructor: on anything else the class itself is broken.
    VN_CHECKF(Owner, "%s belongs to no player character", GetName().c_str());
    return *Owner;
}

// The look is tried on each update because the player state may arrive after the character. It
// comes before the dedicated server's return, so the mesh and the hand attachment exist there as
// well. The tag, the downed pose and the colours are kept up only for characters that someone else
// controls.
void UVNCharacterLook::Update()
{
    ApplyPlayerLook();
    // The move clips, the tag, the downed pose and the colours are only seen: a dedicated server
    // draws nothing, and nothing it decides reads them.
    if (GetNetMode() == ENetMode::DedicatedServer)
    {
        return;
    }
    UpdateMoveAnimation();
    if (!Character().IsLocallyControlled())
    {
        UpdateRemotePresentation();
    }
}

// Kind is a number from CurrentMoveKind. A null clip acts like a missing one: the move then plays
// nothing. LoadLookClips later replaces the entry if the settings name a clip that loads.
void UVNCharacterLook::UseMoveClip(uint8 Kind, const UAnimSequence* Clip)
{
    MoveClips[Kind] = Clip;
}

// Expects eight clips in the order of DirectionalRollIndex: forward first, then clockwise in steps
// of 45 degrees. With any other number, rolls use the single clip of kind 1. LoadLookClips appends
// to this same list, so set it after the look has been applied.
void UVNCharacterLook::UseRollClips(std::vector<const UAnimSequence*> Clips)
{
    RollClipSet = std::move(Clips);
}

const UAnimSequence* UVNCharacterLook::GetMoveClip(uint8 Kind) const
{
    const auto Found = MoveClips.find(Kind);
    return Found == MoveClips.end() ? nullptr : Found->second;
}

const FSoftObjectPath& UVNCharacterLook::ChoosePlayerMesh(int32 PlayerId)
{
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    // The remainder of a negative odd number is -1 in C++, so both signs are tested. An unset
    // alternative mesh falls back to the main one, which may be unset itself; the caller checks
    // that.
    const bool bOdd = PlayerId % 2 == 1 || PlayerId % 2 == -1;
    return bOdd && IsSet(Settings->PlayerMeshAlt) ? Settings->PlayerMeshAlt : Settings->PlayerMesh;
}

uint8 UVNCharacterLook::PlayerHue(int32 PlayerId)
{
    // Unsigned: large ids wrap instead of overflowing.
    return static_cast<uint8>((static_cast<uint32>(PlayerId) * 67u + 20u) & 0xFFu);
}

void UVNCharacterLook::ApplyPlayerLook()
{
    AVNCharacter& Body = Character();
    const APlayerState* State = Body.GetPlayerState();
    if (bLookApplied || !State)
    {
        return;
    }
    // Set before anything can fail, so a mesh that does not load is reported once and not tried
    // again on each update.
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
        VN_LOG(LogVornaPlayer, Warning, "%s: the player mesh %s cannot be loaded (%s); the simple shapes stay", Body.GetName().c_str(),
               MeshPath.ToString().c_str(), Problem.c_str());
        return;
    }
    Body.Mesh->SetSkeletalMesh(BodyMesh);
    if (UClass* AnimClass = LoadAnimClass(GetDefault<UVNPlayerSettings>()->PlayerAnimClass))
    {
        Body.Mesh->SetAnimInstanceClass(AnimClass);
    }
    // The shapes are hidden only once the mesh is in place, so each early return above leaves them
    // visible. The second argument carries the change to their child components.
    Body.BodyShape->SetVisibility(false, true);
    Body.HeadShape->SetVisibility(false, true);
    // A mesh without this socket leaves Focus where it was.
    if (Body.Mesh->DoesSocketExist("hand_r"))
    {
        Body.Focus->AttachToComponent(Body.Mesh, FAttachmentTransformRules::SnapToTargetNotIncludingScale, "hand_r");
        // The snap puts Focus exactly on the socket; this then moves it 10 units along the
        // socket's Y axis.
        Body.Focus->SetRelativeLocation(FVector(0.0, 10.0, 0.0));
    }
    LoadLookClips();
}

void UVNCharacterLook::LoadLookClips()
{
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    bool bAllLoaded = true;
    for (const FSoftObjectPath& Path : Settings->RollClips)
    {
        const UAnimSequence* Clip = LoadClip(Path);
        bAllLoaded = bAllLoaded && Clip;
        // Failed clips are added too, so the count below is that of the configured paths;
        // bAllLoaded records the failure.
        RollClipSet.push_back(Clip);
    }
    // The roll set is all or nothing: DirectionalRollIndex returns 0 to 7, and a gap would leave
    // one direction without an animation. Once cleared, rolls fall back to the single clip.
    if (!bAllLoaded || RollClipSet.size() != 8)
    {
        RollClipSet.clear();
    }
    // The numbers must match those CurrentMoveKind returns.
    const std::pair<uint8, const FSoftObjectPath*> Moves[] = {{1, &Settings->RollClip},   {2, &Settings->SlideClip},
                                                              {5, &Settings->CrouchClip}, {3, &Settings->MantleClip},
                                                              {4, &Settings->ClimbClip}};
    for (const auto& [Kind, Path] : Moves)
    {
        // A clip that does not load leaves an entry set earlier through UseMoveClip in place.
        if (const UAnimSequence* Clip = LoadClip(*Path))
        {
            MoveClips[Kind] = Clip;
        }
    }
}

void UVNCharacterLook::UpdateRemotePresentation()
{
    AVNCharacter& Body = Character();
    const APlayerState* State = Body.GetPlayerState();
    const bool bDowned = Body.CombatComp->bDowned;
    Body.NameTag->SetText((State ? State->GetPlayerName() : std::string()) + (bDowned ? " (downed)" : ""));

    Body.BodyShape->SetRelativeRotation(FRotator(bDowned ? 80.0 : 0.0, 0.0, 0.0));
    Body.HeadShape->SetRelativeLocation(bDowned ? FVector(80.0, 0.0, -70.0) : FVector(0.0, 0.0, 75.0));
    // The mesh stands turned by -90 degrees of yaw, so its roll axis lies along the character's
    // pitch axis. That is why it tips by roll where the body shape uses pitch.
    Body.Mesh->SetRelativeRotation(FRotator(0.0, -90.0, bDowned ? 80.0 : 0.0));

    FMinimalViewInfo View;
    if (const APlayerController* Viewer = GetWorld()->GetFirstPlayerController(); Viewer && VNView::CalcPlayerView(*Viewer, 0.0f, View))
    {
        const FVector ToCamera = View.Location - Body.NameTag->GetComponentLocation();
        // Only the yaw follows the camera, so the tag stays upright when seen from above or below.
        Body.NameTag->SetWorldRotation(FRotator(0.0, ToCamera.Rotation().Yaw, 0.0));
    }

    const int32 Id = State ? State->GetPlayerId() : 0;
    // Each colouring creates a new material instance, so it is done only when the id changes, for
    // instance from 0 once the player state arrives.
    if (Id != ColourPlayerId)
    {
        ColourPlayerId = Id;
        ApplyPlayerColour(Id);
    }
}

// Both shapes share one tint. If the base material is not found they keep their present one, and
// since the caller has already stored the id, there is no new attempt until it changes.
void UVNCharacterLook::ApplyPlayerColour(int32 PlayerId)
{
    AVNCharacter& Body = Character();
    UMaterial* Material = UMaterial::FindMaterial("/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial");
    if (!Material)
    {
        return;
    }
    UMaterialInstanceDynamic* Tint = UMaterialInstanceDynamic::Create(Material, &Body);
    Tint->SetVectorParameterValue("Color", FLinearColor::MakeFromHSV8(PlayerHue(PlayerId), ShapeSaturation, ShapeValue));
    Body.BodyShape->SetMaterial(0, Tint);
    Body.HeadShape->SetMaterial(0, Tint);
}

// The result is the key into MoveClips and the index into the play rates. The order settles
// overlaps: a character that slides while crouched gives 2, not 5.
uint8 UVNCharacterLook::CurrentMoveKind() const
{
    AVNCharacter& Body = Character();
    const UVNMovementComponent* Movement = Body.GetVNMovement();
    if (Movement->IsInMoveMode(EVNMoveMode::Mantle))
    {
        return 3;
    }
    if (Movement->IsInMoveMode(EVNMoveMode::Climb))
    {
        return 4;
    }
    // The owner and the server read the movement component itself; other machines rely on the
    // replicated move for rolls and slides.
    const bool bOwnState = Body.IsLocallyControlled() || Body.HasAuthority();
    const bool bRolling = bOwnState ? Movement->IsRolling() : Body.GetReplicatedMove() == EVNReplicatedMove::Rolling;
    const bool bSliding = bOwnState ? Movement->IsSliding() : Body.GetReplicatedMove() == EVNReplicatedMove::Sliding;
    return bRolling ? 1 : bSliding ? 2 : Body.bIsCrouched ? 5 : 0;
}

int32 UVNCharacterLook::DirectionalRollIndex(double DirectionYaw, double ActorYaw)
{
    // Brings the difference into one turn: a direction of -170 against an actor yaw of 170 is
    // -340, which becomes 20 and so counts as forward.
    const double Relative = FRotator::NormalizeAxis(DirectionYaw - ActorYaw);
    // Halves go up: a roll exactly between two clips takes the clockwise one.
    const int32 Step = static_cast<int32>(std::floor(Relative / 45.0 + 0.5));
    // C++ keeps the sign of a remainder, hence the added 8. A roll to the left, at -90 degrees, is
    // step -2 and becomes index 6.
    return ((Step % 8) + 8) % 8;
}

void UVNCharacterLook::UpdateMoveAnimation()
{
    AVNCharacter& Body = Character();
    UAnimInstance* Anim = Body.Mesh->GetAnimInstance();
    // LastMoveClip stays untouched here, so a move already under way gets its clip as soon as an
    // animation instance exists.
    if (!Anim)
    {
        return;
    }
    const uint8 Kind = CurrentMoveKind();
    auto Found = MoveClips.find(Kind);
    const UAnimSequence* Clip = Found == MoveClips.end() ? nullptr : Found->second;
    if (Kind == 1 && RollClipSet.size() == 8)
    {
        const bool bOwnState = Body.IsLocallyControlled() || Body.HasAuthority();
        // RollDirection is read only where the movement state is the character's own; elsewhere
        // the flattened velocity stands in for it.
        const FVector Direction = bOwnState ? Body.GetVNMovement()->GetMoveState().RollDirection : Body.GetVelocity().GetSafeNormal2D();
        Clip = RollClipSet[DirectionalRollIndex(Direction.Rotation().Yaw, Body.GetActorRotation().Yaw)];
    }
    // Clips start only when the kind changes; starting them on each update would hold them at
    // their first frame.
    if (Kind != LastMoveClip)
    {
        LastMoveClip = Kind;
        // Also ends the old clip when the new kind has none, such as on the return to plain
        // walking.
        Anim->StopSlotAnimation(0.15f, "DefaultSlot");
        if (Clip)
        {
            // Fits the clip to the length of the roll: 1.2 seconds of clip for a 0.6 second roll
            // plays at rate 2. The floor of 0.1 keeps a zero setting from dividing by zero.
            const float RollRate = Clip->GetPlayLength() / FMath::Max(GetDefault<UVNPlayerSettings>()->RollSeconds, 0.1f);
            // Indexed by kind from 0 to 5, so a new kind needs an entry here as well.
            const float Rates[] = {1.0f, RollRate, 0.6f, 1.5f, 1.0f, 0.6f};
            // Climbing has no fixed length, so its clip loops practically without end; the others
            // play once.
            Anim->PlaySlotAnimationAsDynamicMontage(Clip, "DefaultSlot", 0.1f, 0.15f, Rates[Kind], Kind == 4 ? 100000 : 1, -1.0f, 0.0f);
        }
    }
    // Runs on each update and not only on a change, because the freezing depends on the clip's
    // position and the climber's speed.
    SteerMoveMontage(*Anim, Kind);
}

void UVNCharacterLook::SteerMoveMontage(UAnimInstance& Anim, uint8 Kind)
{
    AVNCharacter& Body = Character();
    UAnimMontage* Montage = Anim.GetCurrentActiveMontage();
    if (!Montage)
    {
        return;
    }
    // Slide and crouch hold their pose once down; a climber keeps still limbs when not moving.
    if ((Kind == 2 || Kind == 5) && Anim.Montage_GetPosition(Montage) >= 0.3f)
    {
        // Rate 0 freezes the montage before it can run out and blend back to standing. Started at
        // rate 0.6, slide and crouch reach 0.3 seconds of clip after half a second.
        Anim.Montage_SetPlayRate(Montage, 0.0f);
    }
    else if (Kind == 4)
    {
        // The speed is squared, so the limit of 100 means 10 units per second. Moving again
        // restores rate 1, the rate at which the climb was started.
        Anim.Montage_SetPlayRate(Montage, Body.GetVelocity().SizeSquared() > 100.0 ? 1.0f : 0.0f);
    }
}
