// AVNCharacter: how a player's character looks on every machine. Nothing here
// replicates: the look comes from the player state and the replicated state.
// The engine has no skeletal meshes or clips yet, so a mesh setting cannot load
// and the simple shapes always stay; the move animations wait for them.
#include "Vorna/Characters/VNCharacter.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/PlayerView.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextRenderComponent.h"
#include "World/World.h"

#include "Core/Log.h"

namespace
{
constexpr uint8 ShapeSaturation = 170;
constexpr uint8 ShapeValue = 220;
} // namespace

void AVNCharacter::UpdatePresentation(float)
{
    ApplyPlayerLook();
    if (!IsLocallyControlled())
    {
        UpdateRemotePresentation();
    }
}

const FSoftObjectPath& AVNCharacter::ChoosePlayerMesh(int32 PlayerId)
{
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    const bool bOdd = PlayerId % 2 == 1 || PlayerId % 2 == -1;
    return bOdd && !Settings->PlayerMeshAlt.IsNull() ? Settings->PlayerMeshAlt : Settings->PlayerMesh;
}

uint8 AVNCharacter::PlayerHue(int32 PlayerId)
{
    // Unsigned: large ids wrap instead of overflowing.
    return static_cast<uint8>((static_cast<uint32>(PlayerId) * 67u + 20u) & 0xFFu);
}

void AVNCharacter::ApplyPlayerLook()
{
    const APlayerState* State = GetPlayerState();
    if (bLookApplied || !State)
    {
        return;
    }
    bLookApplied = true;
    const FSoftObjectPath& MeshPath = ChoosePlayerMesh(State->GetPlayerId());
    if (!MeshPath.IsNull() && MeshPath.ToString() != "None")
    {
        VN_LOG(LogVornaPlayer, Warning, "%s: the player mesh %s cannot be loaded; the simple shapes stay", GetName().c_str(),
               MeshPath.ToString().c_str());
    }
}

void AVNCharacter::UpdateRemotePresentation()
{
    const APlayerState* State = GetPlayerState();
    const bool bDowned = CombatComp->bDowned;
    NameTag->SetText((State ? State->GetPlayerName() : std::string()) + (bDowned ? " (downed)" : ""));

    BodyShape->SetRelativeRotation(FRotator(bDowned ? 80.0 : 0.0, 0.0, 0.0));
    HeadShape->SetRelativeLocation(bDowned ? FVector(80.0, 0.0, -70.0) : FVector(0.0, 0.0, 75.0));
    Mesh->SetRelativeRotation(FRotator(0.0, -90.0, bDowned ? 80.0 : 0.0));

    FMinimalViewInfo View;
    if (const APlayerController* Viewer = GetWorld()->GetFirstPlayerController(); Viewer && VNView::CalcPlayerView(*Viewer, 0.0f, View))
    {
        const FVector ToCamera = View.Location - NameTag->GetComponentLocation();
        NameTag->SetWorldRotation(FRotator(0.0, ToCamera.Rotation().Yaw, 0.0));
    }

    const int32 Id = State ? State->GetPlayerId() : 0;
    if (Id != ColourPlayerId)
    {
        ColourPlayerId = Id;
        ApplyPlayerColour(Id);
    }
}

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
