// The cloud tunnel around a built corridor on machines that draw it: sections
// of volume cloud end to end (pack clouds play a texture's frames and carry a
// light each; our own clouds make their density from the material's scalars),
// closed in by six dark shells (and, standing open in daylight, a lit skin
// outside them). Where they go is VNCloudLayout's arithmetic;
// this file makes the components, in an order every machine shares, after the
// last box and light. Also the clouds' per-frame steps: the pack sections turn,
// and in our own clouds the exit portal opens as the camera nears it.
#include "Vorna/Travel/VNPathway.h"

#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/Planning/VNCloudLayout.h"

#include "Framework/PlayerController.h"
#include "Render/AnimatedVolumeTexture.h"
#include "Render/HeterogeneousVolumeComponent.h"
#include "Render/LightComponents.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/PlayerView.h"
#include "Render/StaticMeshComponent.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
// The texture's voxel box carried through its frame transform, as the box of its corners.
void PackBounds(const UAnimatedVolumeTexture& Texture, FVector& OutMin, FVector& OutMax)
{
    const FIntVector Size = Texture.GetVolumeResolution();
    const FTransform Frame = Texture.GetFrameTransform();
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        const FVector Point = Frame.TransformPosition(FVector((Corner & 1) ? Size.X : 0, (Corner & 2) ? Size.Y : 0,
                                                              (Corner & 4) ? Size.Z : 0));
        OutMin = Corner == 0 ? Point : FVector(std::min(OutMin.X, Point.X), std::min(OutMin.Y, Point.Y), std::min(OutMin.Z, Point.Z));
        OutMax = Corner == 0 ? Point : FVector(std::max(OutMax.X, Point.X), std::max(OutMax.Y, Point.Y), std::max(OutMax.Z, Point.Z));
    }
}

float Smoothstep01(float C)
{
    return C * C * (3.0f - 2.0f * C);
}

constexpr double SkinThickness = 50.0;
const FLinearColor SkinColour(0.32f, 0.34f, 0.38f, 1.0f);
} // namespace

FVNCloudInputs AVNPathway::CloudInputs(const UAnimatedVolumeTexture* Texture) const
{
    const UVNPathwaySettings* Pathway = GetDefault<UVNPathwaySettings>();
    FVNCloudInputs In;
    In.Length = BuiltLength;
    In.Width = BuiltWidth;
    In.Height = BuiltHeight;
    In.LowestFloor = LowestFloor();
    In.bPack = Texture != nullptr;
    if (Texture)
    {
        PackBounds(*Texture, In.PackMin, In.PackMax);
        In.PackScale = Pathway->CloudScale;
        In.Overlap = Pathway->CloudOverlap;
    }
    In.SectionLengthM = Pathway->CloudSectionLength;
    In.CloudWidthM = Pathway->CloudWidth;
    In.VoxelSize = Pathway->CloudVoxelSize;
    In.OneWidthM = Pathway->Width;
    In.OneHeightM = Pathway->Height;
    return In;
}

bool AVNPathway::BuildClouds()
{
    const UVNPathwaySettings* Pathway = GetDefault<UVNPathwaySettings>();
    if (!Pathway->bClouds || Pathway->CloudMaterial.IsNull())
    {
        return false;
    }
    UMaterial* Material = UMaterial::FindMaterial(Pathway->CloudMaterial.ToString());
    if (!Material)
    {
        return false;
    }
    const UAnimatedVolumeTexture* Texture = Material->FindVolumeTexture();
    FVNCloudLayout Layout;
    if ((Texture && Texture->GetNumFrames() < 1) || !Vorna::Corridor::LayOutClouds(CloudInputs(Texture), Layout))
    {
        return false;
    }
    bPackClouds = Texture != nullptr;
    bOwnClouds = !bPackClouds;
    if (bOwnClouds)
    {
        float Hollow = 0.0f;
        Material->GetScalarParameterValue(FName("Hollow"), Hollow);
        CloudHollow = std::isfinite(Hollow) ? std::clamp(Hollow, 0.0f, 1.0f) * Layout.SectionWidth : 0.0f;
    }
    for (size_t Index = 0; Index < Layout.Centres.size(); ++Index)
    {
        AddCloudSection(static_cast<int32>(Index), Layout, *Material, Texture);
    }
    SetActorTickEnabled(true);
    AddCloudShells(Layout);
    return true;
}

void AVNPathway::AddCloudSection(int32 Index, const FVNCloudLayout& Layout, UMaterial& Material, const UAnimatedVolumeTexture* Texture)
{
    const UVNPathwaySettings* Pathway = GetDefault<UVNPathwaySettings>();
    const std::string Number = std::to_string(Index);
    const float Centre = Layout.Centres[static_cast<size_t>(Index)];
    USceneComponent* Pivot = NewObject<USceneComponent>(this, nullptr, "CloudPivot" + Number);
    Pivot->SetNetAddressable();
    Pivot->SetupAttachment(Origin);
    Pivot->SetRelativeLocationAndRotation(FVector(Centre, 0.0, Layout.CentreZ),
                                          FRotator(0.0, 0.0, Layout.Rolls[static_cast<size_t>(Index)]));
    Pivot->RegisterComponent();
    Parts.push_back(Pivot);
    CloudPivots.push_back(Pivot);

    UHeterogeneousVolumeComponent* Volume = NewObject<UHeterogeneousVolumeComponent>(this, nullptr, "Cloud" + Number);
    Volume->SetNetAddressable();
    Volume->SetupAttachment(Pivot);
    Volume->SetRelativeLocationAndRotation(Layout.VolumeLocation, Layout.VolumeRotation);
    Volume->SetRelativeScale3D(Layout.VolumeScale);
    if (Texture)
    {
        Volume->SetMaterial(0, &Material);
        Volume->bPlaying = true;
        Volume->bLooping = true;
        Volume->StartFrame = 0.0f;
        Volume->Frame = 0.0f;
        Volume->EndFrame = static_cast<float>(Texture->GetNumFrames() - 1);
        Volume->FrameRate = Pathway->CloudFrameRate;
        Volume->FrameTransform = Texture->GetFrameTransform();
        Volume->StreamingMipBias = 0.54f;
        Volume->SetMaxDrawDistance(Pathway->CloudDrawDistance * 100.0f);
    }
    else
    {
        // Owned by the volume, so a rebuild leaves none behind on the actor.
        UMaterialInstanceDynamic* Look = UMaterialInstanceDynamic::Create(&Material, Volume);
        Look->SetScalarParameterValue(FName("LengthM"), Layout.SectionLength / 100.0f);
        Look->SetScalarParameterValue(FName("RadiusM"), Layout.SectionWidth / 200.0f);
        Look->SetScalarParameterValue(FName("AlongOffsetM"), (Centre - Layout.SectionLength / 2.0f) / 100.0f);
        Look->SetScalarParameterValue(FName("TunnelLengthM"), BuiltLength / 100.0f);
        Look->SetScalarParameterValue(FName("FloorM"), Layout.CentreZ / 100.0f);
        Look->SetScalarParameterValue(FName("Haze"), Pathway->FogDensity());
        if (!Plan.Pieces.empty())
        {
            // Laid-out floors stay visible: no cloud floor over them.
            Look->SetScalarParameterValue(FName("Ground"), 0.0f);
        }
        Volume->SetMaterial(0, Look);
        Volume->SetVolumeResolution(FIntVector(Layout.VoxelsX, Layout.VoxelsY, Layout.VoxelsZ));
        Volume->SetLightingChannels(false, false, true);
        Volume->SetMaxDrawDistance(std::max(Pathway->ViewDistance + Pathway->CloudSectionLength, Pathway->CloudDrawDistance) * 100.0f);
    }
    Volume->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Volume->RegisterComponent();
    Parts.push_back(Volume);
    if (Texture)
    {
        AddCloudLight(Number, *Pivot);
    }
}

void AVNPathway::AddCloudLight(const std::string& Number, USceneComponent& Pivot)
{
    UPointLightComponent* Light = NewObject<UPointLightComponent>(this, nullptr, "CloudLight" + Number);
    Light->SetNetAddressable();
    Light->SetupAttachment(&Pivot);
    Light->SetIntensity(600.0f);
    Light->SetAttenuationRadius(3266.0f);
    Light->SetLightColor(FLinearColor::FromSRGBColor(FColor(161, 186, 218, 255)));
    Light->SetCastShadows(true);
    Light->RegisterComponent();
    Parts.push_back(Light);
    CloudLights.push_back(Light);
}

void AVNPathway::AddCloudShells(const FVNCloudLayout& Layout)
{
    for (size_t Index = 0; Index < Layout.Shells.size(); ++Index)
    {
        UStaticMeshComponent* Shell = NewObject<UStaticMeshComponent>(this, nullptr, "Shell" + std::to_string(Index));
        Shell->SetNetAddressable();
        Shell->SetStaticMesh(BoxMesh);
        Shell->SetupAttachment(Origin);
        Shell->SetRelativeLocation(Layout.Shells[Index].Centre);
        Shell->SetRelativeScale3D(Layout.Shells[Index].Size / 100.0);
        Shell->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Shell->bCastShadow = false;
        Shell->SetLightingChannels(false, true, false);
        if (BoxMaterial)
        {
            UMaterialInstanceDynamic* Look = UMaterialInstanceDynamic::Create(BoxMaterial, Shell);
            Look->SetVectorParameterValue(FName("Color"), FLinearColor(0.004f, 0.003f, 0.008f, 1.0f));
            Shell->SetMaterial(0, Look);
        }
        Shell->SetVisibility(!(BuildStamp->bOpenStart && Index == FVNCloudLayout::StartCap), true);
        Shell->RegisterComponent();
        Parts.push_back(Shell);
    }
    if (BuildStamp->bOpenStart)
    {
        AddDaylightSkins(Layout);
    }
}

void AVNPathway::AddDaylightSkins(const FVNCloudLayout& Layout)
{
    // Shells are lit by the corridor's own channel only, so from outside in daylight they are a
    // black slab: a corridor that stands open in the world gets a skin the sun lights, just
    // outside the box around its shells, where nobody inside sees it. The open start and the
    // bottom, under the ground, get none.
    FBox Around;
    for (const FVNCloudBox& Shell : Layout.Shells)
    {
        Around += FBox::BuildAABB(Shell.Centre, Shell.Size * 0.5);
    }
    const FBox& A = Around;
    const double T = SkinThickness;
    // The sides and the top run the whole length and over the end's skin; the sides reach up over
    // the top's. Numbered as the shells they cover.
    AddDaylightSkin(0, FBox(FVector(A.Min.X, A.Min.Y - T, A.Min.Z), FVector(A.Max.X + T, A.Min.Y, A.Max.Z + T)));
    AddDaylightSkin(1, FBox(FVector(A.Min.X, A.Max.Y, A.Min.Z), FVector(A.Max.X + T, A.Max.Y + T, A.Max.Z + T)));
    AddDaylightSkin(2, FBox(FVector(A.Min.X, A.Min.Y - T, A.Max.Z), FVector(A.Max.X + T, A.Max.Y + T, A.Max.Z + T)));
    AddDaylightSkin(5, FBox(FVector(A.Max.X, A.Min.Y - T, A.Min.Z), FVector(A.Max.X + T, A.Max.Y + T, A.Max.Z + T)));
}

void AVNPathway::AddDaylightSkin(size_t Index, const FBox& Place)
{
    UStaticMeshComponent* Skin = NewObject<UStaticMeshComponent>(this, nullptr, "Skin" + std::to_string(Index));
    Skin->SetStaticMesh(BoxMesh);
    Skin->SetupAttachment(Origin);
    Skin->SetRelativeLocation(Place.GetCenter());
    Skin->SetRelativeScale3D(Place.GetSize() / 100.0);
    Skin->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Skin->ComponentTags.push_back(DaylightSkinTag);
    if (BoxMaterial)
    {
        UMaterialInstanceDynamic* Look = UMaterialInstanceDynamic::Create(BoxMaterial, Skin);
        Look->SetVectorParameterValue(FName("Color"), SkinColour);
        Skin->SetMaterial(0, Look);
    }
    Skin->RegisterComponent();
    Parts.push_back(Skin);
}

void AVNPathway::ApplyLightingChannels()
{
    // The corridor's lights light only its boxes; the cloud lights keep channel 0 for the pack clouds.
    for (UActorComponent* Part : Parts)
    {
        if (auto* Light = Cast<UPointLightComponent>(Part))
        {
            if (std::find(CloudLights.begin(), CloudLights.end(), Part) == CloudLights.end())
            {
                Light->SetLightingChannels(false, true, false);
            }
        }
        else if (auto* Box = Cast<UStaticMeshComponent>(Part); Box && Box->IsVisible() && !Box->ComponentHasTag(DaylightSkinTag))
        {
            Box->SetLightingChannels(false, true, false);
        }
    }
}

void AVNPathway::TurnClouds(float DeltaSeconds)
{
    if (!bPackClouds)
    {
        return;
    }
    const float Speed = GetDefault<UVNPathwaySettings>()->CloudSpinSpeed();
    for (size_t Index = 0; Index < CloudPivots.size(); ++Index)
    {
        if (USceneComponent* Pivot = CloudPivots[Index])
        {
            FRotator Turned = Pivot->GetRelativeRotation();
            Turned.Roll += (Index % 2 == 0 ? 1.0 : -1.0) * Speed * DeltaSeconds;
            Pivot->SetRelativeRotation(Turned);
        }
    }
}

void AVNPathway::OpenExitPortal()
{
    if (!bOwnClouds || !ExitPortal)
    {
        return;
    }
    const UWorld* World = GetWorld();
    const APlayerController* Viewer = World ? World->GetFirstPlayerController() : nullptr;
    FMinimalViewInfo View;
    if (!Viewer || !Viewer->IsLocalController() || !VNView::CalcPlayerView(*Viewer, 0.0f, View))
    {
        return;
    }
    const UVNPathwaySettings* Pathway = GetDefault<UVNPathwaySettings>();
    const float Metres = static_cast<float>(FVector::Dist(View.Location, ExitPortal->GetComponentLocation()) / 100.0);
    const float From = Pathway->ExitOpensFrom;
    const float At = std::min(From - 1.0f, Pathway->ExitOpenAt);
    const float Reach = (From - Metres) / (From - At);
    const float Open = std::isfinite(Reach) ? Smoothstep01(std::clamp(Reach, 0.0f, 1.0f)) : 0.0f;
    const bool bShow = Open > 0.01f;
    if (ExitPortal->IsVisible() != bShow)
    {
        ExitPortal->SetVisibility(bShow, true);
    }
    const float Grown = std::max(Open, 0.01f);
    MovePart(ExitPortal, ExitPortal->GetRelativeLocation(),
             FVector(ExitPortalScale.X * Grown, ExitPortalScale.Y * Grown, ExitPortalScale.Z));
}
