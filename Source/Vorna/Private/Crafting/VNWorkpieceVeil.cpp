// The veil behind the floating copy: a dark see-through plane a little beyond the copy,
// square to the close-up camera and wide enough to fill its view, so the room and the
// anvil behind are dimmed by AnvilViewVeil and the copy, in its own light, is what is
// seen. Shown only with the copy, only while AnvilViewVeil is above 0, and only once its
// material is loaded.
#include "Vorna/Crafting/VNWorkpiece.h"

#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Render/Material.h"
#include "Render/MaterialFiles.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

#include "Core/Log.h"

#include <string>

namespace
{
constexpr const char* VeilMaterialPath = "/Game/Forging/M_AnvilVeil.M_AnvilVeil";
// Beyond the floating copy, cm.
constexpr double VeilBehindCopy = 25.0;
// Of the 100 cm plane per cm away: it spans four times its distance on each side.
constexpr double VeilScalePerCm = 0.04;
} // namespace

void AVNWorkpiece::MakeVeil()
{
    Veil = CreateDefaultSubobject<UStaticMeshComponent>("Veil");
    Veil->SetupAttachment(GetRootComponent());
    Veil->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Veil->bCastShadow = false;
    Veil->SetVisibility(false);
    // One lookup for the process; without the shape the veil draws nothing.
    static UStaticMesh* const Plane = UStaticMesh::FindBasicShape("/Engine/BasicShapes/Plane.Plane");
    Veil->SetStaticMesh(Plane);
}

UMaterial* AVNWorkpiece::FindVeilMaterial()
{
    if (UMaterial* Known = UMaterial::FindMaterial(VeilMaterialPath))
    {
        return Known;
    }
    // Read from Content by the first bar that needs it (registered for the bars after it); a bar
    // that could not read it looks again each frame for one registered since, never re-reading.
    if (bVeilRead)
    {
        return nullptr;
    }
    bVeilRead = true;
    std::string Error;
    UMaterial* Loaded = VNMaterialFiles::LoadMaterial(VeilMaterialPath, Error);
    if (!Loaded)
    {
        VN_LOG(LogVornaForge, Warning, "The anvil view's veil is left out: %s", Error.c_str());
        return nullptr;
    }
    UMaterial::RegisterMaterial(VeilMaterialPath, Loaded);
    return Loaded;
}

void AVNWorkpiece::UpdateVeil(const AVNSmithy* At)
{
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    if (At && Settings.AnvilViewVeil > 0.0f && !VeilTint)
    {
        if (UMaterial* Base = FindVeilMaterial())
        {
            VeilTint = UMaterialInstanceDynamic::Create(Base, this);
            Veil->SetMaterial(0, VeilTint);
        }
    }
    // Without its see-through material the plane would be an opaque white wall over the view.
    const bool bVeiled = At && Settings.AnvilViewVeil > 0.0f && VeilTint;
    if (Veil->IsVisible() != bVeiled)
    {
        Veil->SetVisibility(bVeiled);
    }
    if (!bVeiled)
    {
        return;
    }
    VeilTint->SetScalarParameterValue("Opacity", Settings.AnvilViewVeil);
    const FTransform Camera = At->CloseUpTransform(FloatingStation(), true) * At->GetActorTransform();
    const double Distance = Settings.FloatDistance * 100.0 + VeilBehindCopy;
    // Pitched up a quarter turn in the camera's frame: the plane's face (+Z) looks back at the camera.
    FTransform Placed = FTransform(FRotator(90.0, 0.0, 0.0)) * FTransform(Camera.GetRotation());
    Placed.SetTranslation(Camera.GetLocation() + Camera.GetUnitAxis(EAxis::X) * Distance);
    Placed.SetScale3D(FVector(VeilScalePerCm * Distance, VeilScalePerCm * Distance, 1.0));
    Veil->SetWorldTransform(Placed);
}
