// AVNCreature's looks on every machine: the grey-box body in the kind's
// colour, the elite overlay, the tell light, each state's look, the rift and
// the clips of a model.
#include "Vorna/Creatures/VNCreature.h"

#include "Vorna/Creatures/VNCreatureLookRules.h"
#include "Vorna/Settings/VNCreatureSettings.h"

#include "Animation/AnimAssets.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Physics/CapsuleComponent.h"
#include "Render/LightComponents.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/StaticMeshComponent.h"
#include "World/World.h"

#include "Core/MathUtil.h"

namespace
{
constexpr const char* BasicShapeMaterial = "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial";
constexpr double RiftThickness = 0.02;

// Returns null when the engine material can't be found, which is why BodyTint is tested before
// each use. Outer becomes the owner of the new instance, so each creature colours its own copy and
// not the shared material.
UMaterialInstanceDynamic* MakeTint(UObject* Outer, const FLinearColor& Colour)
{
    UMaterial* Material = UMaterial::FindMaterial(BasicShapeMaterial);
    if (!Material)
    {
        return nullptr;
    }
    UMaterialInstanceDynamic* Tint = UMaterialInstanceDynamic::Create(Material, Outer);
    Tint->SetVectorParameterValue("Color", Colour);
    return Tint;
}

// Rotation() points the X axis along Normal, and taking 90 degrees off the pitch brings the Z axis
// there instead. A floor normal (0, 0, 1) has pitch 90 and ends at 0, so the shape lies flat. A
// wall normal (1, 0, 0) ends at pitch -90, which tips Z out of the wall. A normal of almost no
// length has no direction and leaves the shape unrotated.
FRotator AxisAlong(const FVector& Normal)
{
    if (Normal.SizeSquared() < 1e-8)
    {
        return FRotator(0.0, 0.0, 0.0);
    }
    const FRotator Facing = Normal.Rotation();
    return FRotator(Facing.Pitch - 90.0, Facing.Yaw, 0.0);
}


UAnimSequence* LoadClip(const FSoftObjectPath& Path)
{
    return Path.IsNull() ? nullptr : VNAnimAssets::LoadClip(Path.ToString());
}
} // namespace

// Returns false before it touches Model, so ApplyKindLook can fall back to the grey box. A clip
// whose path is unset becomes null here, and PlayOnce and PlayLoop both ignore a null clip.
bool AVNCreature::ApplyModel()
{
    USkeletalMesh* Mesh = Kind->Mesh.IsNull() ? nullptr : VNAnimAssets::LoadSkeletalMesh(Kind->Mesh.ToString());
    if (!Mesh)
    {
        return false;
    }
    Model->SetSkeletalMesh(Mesh);
    if (!Model->GetAnimInstance())
    {
        Model->SetAnimInstanceClass(UAnimInstance::StaticClass());
    }
    // Offsets are in metres and the component works in centimetres. Half the height, Height * 50,
    // is taken off Z to drop the model from the capsule's centre to its feet: a Height of 1.8 with
    // no offset gives Z = -90.
    Model->SetRelativeLocation(FVector(Kind->ModelOffset.X * 100.0, Kind->ModelOffset.Y * 100.0, Kind->ModelOffset.Z * 100.0 - Kind->Height * 50.0));
    Model->SetRelativeRotation(FRotator(0.0, Kind->ModelYaw, 0.0));
    Model->SetRelativeScale3D(FVector(Kind->ModelScale, Kind->ModelScale, Kind->ModelScale));
    RunAnim = LoadClip(Kind->RunClip);
    IdleAnim = LoadClip(Kind->IdleClip);
    WindUpAnim = LoadClip(Kind->WindUpClip);
    AttackAnim = LoadClip(Kind->AttackClip);
    HitAnim = LoadClip(Kind->HitClip);
    DeathAnim = LoadClip(Kind->DeathClip);
    return true;
}

// Chooses between model and grey box and records the choice in bHasModel, which ShowBody and the
// clip methods depend on. It therefore has to run before them.
void AVNCreature::ApplyKindLook()
{
    bHasModel = ApplyModel();
    if (bHasModel)
    {
        Body->SetVisibility(false);
        // A creature still in its rift stays hidden; ApplyStateLook shows it when it leaves
        // Emerging.
        Model->SetVisibility(State != EVNCreatureState::Emerging);
        SetTell(0.0f, Vorna::CreatureLook::WindUpColour);
        return;
    }
    Model->SetSkeletalMesh(nullptr);
    Model->SetVisibility(false);
    Body->SetRelativeLocation(FVector(0.0, 0.0, 0.0));
    // The scale is the diameter and the height in metres, so Radius 0.45 and Height 1.8 give 0.9,
    // 0.9 and 1.8.
    Body->SetRelativeScale3D(FVector(2.0 * Kind->Radius, 2.0 * Kind->Radius, Kind->Height));
    BodyTint = MakeTint(this, Kind->Colour);
    if (BodyTint)
    {
        Body->SetMaterial(0, BodyTint);
    }
    SetTell(0.0f, Vorna::CreatureLook::WindUpColour);
}

// The overlay goes on both Model and Body, so it shows whichever of the two is visible. The
// closing SetTell runs even when no overlay is set, because a share of zero is what makes TellFor
// return the steady elite glow.
void AVNCreature::ApplyEliteLook()
{
    if (!bElite)
    {
        return;
    }
    const UVNCreatureSettings* Settings = GetDefault<UVNCreatureSettings>();
    if (UMaterial* Overlay = Settings->EliteOverlay.IsNull() ? nullptr : UMaterial::FindMaterial(Settings->EliteOverlay.ToString()))
    {
        EliteLook = UMaterialInstanceDynamic::Create(Overlay, this);
        EliteLook->SetVectorParameterValue("Colour", Settings->EliteColour);
        EliteLook->SetScalarParameterValue("Glow", Settings->EliteGlow);
        Model->SetOverlayMaterial(EliteLook);
        Body->SetOverlayMaterial(EliteLook);
    }
    SetTell(0.0f, Vorna::CreatureLook::WindUpColour);
}

// Drives the light and the grey-box tint from one Share, so the two can't disagree. A Share of 0
// puts the tint back to the kind's own colour, while the light may keep a steady elite or caster
// glow.
void AVNCreature::SetTell(float Share, const FLinearColor& Colour)
{
    const UVNCreatureSettings* Settings = GetDefault<UVNCreatureSettings>();
    const Vorna::CreatureLook::FTellLight Light =
        Vorna::CreatureLook::TellFor(Share, Colour, bElite, Settings->EliteColour, Kind->Attack == EVNCreatureAttack::Cast);
    Tell->SetLightColor(Light.Colour);
    Tell->SetIntensity(Light.Intensity);
    if (BodyTint)
    {
        BodyTint->SetVectorParameterValue("Color", Vorna::CreatureLook::TintFor(Kind->Colour, Share, Colour));
    }
}

// At most one of the two components is visible: showing picks by bHasModel, and hiding turns both
// off.
void AVNCreature::ShowBody(bool bShow)
{
    Body->SetVisibility(bShow && !bHasModel);
    Model->SetVisibility(bShow && bHasModel);
}

void AVNCreature::SetCollisionOn(bool bOn)
{
    GetCapsuleComponent()->SetCollisionEnabled(bOn ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
}

// Placed in world space, so the creature's own position and turn don't shift it. Scale widens the
// disc across the surface, and its thickness along SurfaceNormal stays at RiftThickness.
void AVNCreature::PlaceRift(float Scale)
{
    Rift->SetWorldLocationAndRotation(RiftAt, AxisAlong(SurfaceNormal));
    Rift->SetWorldScale3D(FVector(Scale, Scale, RiftThickness));
}

// Expects State to hold the new state already, with Previous the one just left. Resetting
// StateTime restarts the wind-up pulse that TickLook reads from it. Emerging and Dead return
// early, because the shared ending would otherwise turn the body and its collision back on.
void AVNCreature::ApplyStateLook(EVNCreatureState Previous)
{
    StateTime = 0.0f;
    switch (State)
    {
    case EVNCreatureState::Emerging:
        SetCollisionOn(false);
        ShowBody(false);
        // The rift opens as a speck, as wide as it is thick (0.02).
        PlaceRift(static_cast<float>(RiftThickness));
        Rift->SetVisibility(true);
        if (!RiftTint)
        {
            RiftTint = MakeTint(this, Vorna::CreatureLook::RiftColour);
            Rift->SetMaterial(0, RiftTint);
        }
        return;
    case EVNCreatureState::WindUp: PlayOnce(WindUpAnim); break;
    case EVNCreatureState::Holding:
    case EVNCreatureState::Recovering:
        // Coming straight from WindUp means the blow is being delivered now, so the attack clip
        // plays. Holding or Recovering reached from another state gets no attack clip.
        if (Previous == EVNCreatureState::WindUp)
        {
            PlayOnce(AttackAnim);
            return;
        }
        break;
    case EVNCreatureState::Dead:
        SetCollisionOn(false);
        Tell->SetIntensity(0.0f);
        if (BodyTint)
        {
            BodyTint->SetVectorParameterValue("Color", Vorna::CreatureLook::DeadTint);
        }
        // The clip doesn't loop, and UpdateClip does nothing for a dead creature, so no idle or
        // run clip replaces it.
        if (bHasModel && DeathAnim)
        {
            PlayLoop(DeathAnim, false, 1.0f);
        }
        // A creature killed in its rift takes the rift with it.
        Rift->SetVisibility(false);
        return;
    default: break;
    }
    // Reached on leaving the rift for a living state: the rift goes, and the body and its
    // collision come on together.
    if (Previous == EVNCreatureState::Emerging)
    {
        Rift->SetVisibility(false);
        ShowBody(true);
        SetCollisionOn(true);
    }
}

void AVNCreature::OnRep_State(EVNCreatureState Old)
{
    ApplyStateLook(Old);
}

// Starts the clip from the beginning even if it is already playing, so two attacks in a row both
// show. OneShotUntil then holds UpdateClip back for the clip's length: a clip of 0.8 seconds
// started at 10.0 keeps idle and run away until 10.8.
void AVNCreature::PlayOnce(UAnimSequence* Clip)
{
    if (!bHasModel || !Clip)
    {
        return;
    }
    if (!Model->GetAnimInstance())
    {
        Model->SetAnimInstanceClass(UAnimInstance::StaticClass());
    }
    Model->GetAnimInstance()->PlayClip(Clip, false, 1.0f);
    PlayingAnim = Clip;
    bLoopingClip = false;
    OneShotUntil = Now() + Clip->GetPlayLength();
}

void AVNCreature::PlayLoop(UAnimSequence* Clip, bool bLooping, float Rate)
{
    if (!bHasModel || !Clip)
    {
        return;
    }
    if (!Model->GetAnimInstance())
    {
        Model->SetAnimInstanceClass(UAnimInstance::StaticClass());
    }
    UAnimInstance* Player = Model->GetAnimInstance();
    // UpdateClip calls this again and again, so the clip is started only when it or its looping
    // changes; otherwise it would be stuck on its first frame. The rate is passed on each time,
    // because running speed varies.
    if (Clip != PlayingAnim || bLooping != bLoopingClip)
    {
        Player->PlayClip(Clip, bLooping, Rate);
        PlayingAnim = Clip;
        bLoopingClip = bLooping;
    }
    Player->SetClipRate(Rate);
}

// Picks the looping clip for the current movement, unless the creature is dead or a one-shot clip
// is still running.
void AVNCreature::UpdateClip()
{
    if (!bHasModel || State == EVNCreatureState::Dead || Now() < OneShotUntil)
    {
        return;
    }
    if (State == EVNCreatureState::Holding)
    {
        PlayLoop(RunAnim ? RunAnim : IdleAnim, true, 0.4f);
        return;
    }
    const double Speed = GetVelocity().Size2D();
    // Speed is in centimetres per second, so drifting below 30 still counts as standing. A lunge
    // uses the run clip at any speed, since RunClipRate never goes below 0.4.
    if (Speed > 30.0 || State == EVNCreatureState::Lunging)
    {
        PlayLoop(RunAnim, true, Vorna::CreatureLook::RunClipRate(Speed, Kind->RunClipSpeed));
    }
    else if (IdleAnim)
    {
        PlayLoop(IdleAnim, true, 1.0f);
    }
    else
    {
        // Without an idle clip, the run clip at a quarter of its speed stands in for one.
        PlayLoop(RunAnim, true, 0.25f);
    }
}

void AVNCreature::TickLook(float DeltaSeconds)
{
    // Leaving here first keeps the dead tint and the dark tell light that ApplyStateLook set; a
    // SetTell below would overwrite them.
    if (State == EVNCreatureState::Dead)
    {
        return;
    }
    FlashLeft = FMath::Max(FlashLeft - DeltaSeconds, 0.0f);
    // Nobody sees a dedicated server's lights, tints and clips, and nothing it decides reads them.
    if (GetNetMode() == ENetMode::DedicatedServer)
    {
        return;
    }
    // The wind-up warning takes precedence over a hit flash. The flash still counts down meanwhile
    // and shows afterwards only if time is left.
    if (State == EVNCreatureState::WindUp)
    {
        SetTell(Vorna::CreatureLook::WindUpPulse(StateTime), Vorna::CreatureLook::WindUpColour);
    }
    else
    {
        SetTell(FlashLeft > 0.0f ? Vorna::CreatureLook::FlashShare : 0.0f, Vorna::CreatureLook::FlashColour);
    }
    UpdateClip();
}
