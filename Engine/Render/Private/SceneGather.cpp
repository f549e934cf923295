/*
 * Flattens a world into the lists of plain draw items that a renderer works from, for one view.
 * GatherScene resets the output, walks the actors and their components, and sends each live
 * component to the function for its kind, which appends an item or fills in a scene-wide setting
 * such as sun, fog or exposure. Scene-wide settings have room for one winner, so those functions
 * also decide between rivals by strength, priority or order. The camera's own exposure and focus
 * are applied after the walk, on top of what the volumes left.
 */
#include "Render/SceneGather.h"

#include "Render/AnimatedVolumeTexture.h"
#include "Render/ExponentialHeightFogComponent.h"
#include "Render/HeterogeneousVolumeComponent.h"
#include "Render/LightComponents.h"
#include "Render/LineBatchComponent.h"
#include "Render/Material.h"
#include "Render/PostProcessComponent.h"
#include "Render/ProceduralMeshComponent.h"
#include "Render/SceneView.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/SkyCloudsComponent.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextRenderComponent.h"
#include "Render/TextureRenderTargetCube.h"

#include "World/PrimitiveComponent.h"
#include "World/World.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
const FName CubeMapTextureName("CubeMapTexture");

// What a volume needs to know of the frame it is gathered for.
struct FGatherFrame
{
    FVector ViewLocation;
    double Seconds = 0.0;
    // Width of a pixel per cm of distance from the view.
    double PixelPerDistance = 0.0;
};

// Follows the chain of owners upwards, so an item owned by an actor that the viewer owns counts as
// the viewer's too.
bool IsOwnedBy(const UPrimitiveComponent& Primitive, const AActor* ViewActor)
{
    if (!ViewActor)
    {
        // With no viewing actor nothing is owned: primitives marked bOnlyOwnerSee drop out of the
        // view and those marked bOwnerNoSee stay in.
        return false;
    }
    for (const AActor* Owner = Primitive.GetOwner(); Owner; Owner = Owner->GetOwner())
    {
        if (Owner == ViewActor)
        {
            return true;
        }
    }
    return false;
}

bool IsLive(const USceneComponent& Component)
{
    return Component.IsRegistered() && !Component.IsGarbage() && Component.ShouldRender();
}

// Looks at slot 0 alone. Without a material there, the out parameters keep what the caller put in
// them, which is the draw item's defaults. Skeletal meshes pass no OutShading, so their base item
// keeps its default shading.
void GatherMaterial(const UMeshComponent& Mesh, FLinearColor& OutColor, float& OutGlow, FSurfaceShading* OutShading = nullptr)
{
    if (const UMaterialInterface* Material = Mesh.GetMaterial(0))
    {
        OutColor = Material->GetBaseColor();
        OutGlow = Material->GetGlow();
        if (OutShading)
        {
            *OutShading = FSurfaceShading::FromMaterial(*Material);
        }
    }
}

// A view-ray cube material or a portal shows its "CubeMapTexture" (black while it has none).
void GatherCubeView(const UMeshComponent& Mesh, FMeshDrawItem& Item)
{
    const UMaterialInterface* Material = Mesh.GetMaterial(0);
    if (!Material || !(Material->IsCubeViewRay() || Material->GetShadingModel() == EShadingModel::Portal))
    {
        return;
    }
    // Set before the lookup, so the item counts as a cube view whether or not a texture turns up.
    // A texture of another type fails the cast and leaves CubeMap null.
    Item.bCubeViewRay = true;
    UTexture* Texture = nullptr;
    if (Material->GetTextureParameterValue(CubeMapTextureName, Texture))
    {
        Item.CubeMap = Cast<UTextureRenderTargetCube>(Texture);
    }
}

// An overlay glows in its own colour whatever the mesh is painted in beneath it; however bright
// its glow, its hue holds (its brightest channel gives off at most full light).
void GatherOverlay(const UMaterialInterface& Overlay, FLinearColor& OutColor, float& OutGlow, FSurfaceShading& OutShading)
{
    OutColor = Overlay.GetBaseColor();
    OutGlow = 0.0f;
    OutShading = FSurfaceShading();
    const float Glow = std::max(Overlay.GetGlow(), 0.0f);
    const float Brightest = std::max({OutColor.R, OutColor.G, OutColor.B}) * Glow;
    // Colour (0.5, 0.25, 0) with glow 4 has a brightest channel of 2, so the scale drops to 4 / 2
    // = 2 and the emission is (1, 0.5, 0): full light, same hue. Up to 1 the glow is used as it
    // is, which also keeps a black overlay from dividing by zero.
    const float Scale = Brightest > 1.0f ? Glow / Brightest : Glow;
    OutShading.Emission = FLinearColor(OutColor.R * Scale, OutColor.G * Scale, OutColor.B * Scale, 1.0f);
}

void GatherStaticMesh(const UStaticMeshComponent& Mesh, FRenderScene& Out)
{
    const UStaticMesh* Asset = Mesh.GetStaticMesh();
    if (!Asset)
    {
        return;
    }
    FMeshDrawItem Item;
    Item.Shape = Asset->GetShape();
    // Filled in just for an asset with geometry of its own; otherwise Shape alone tells what to
    // draw.
    Item.Content = Asset->GetGeometry() ? Asset : nullptr;
    Item.Transform = Mesh.GetComponentTransform();
    GatherMaterial(Mesh, Item.Color, Item.Glow, &Item.Shading);
    Item.LightingChannels = Mesh.LightingChannels.Mask();
    Item.bCastShadow = Mesh.bCastShadow;
    GatherCubeView(Mesh, Item);
    if (const UMaterialInterface* Material = Mesh.GetMaterial(0); Material && Material->IsTranslucent())
    {
        Item.bTranslucent = true;
        Item.Opacity = Material->GetOpacity();
    }
    Out.Meshes.push_back(Item);
    if (const UMaterialInterface* Overlay = Mesh.GetOverlayMaterial())
    {
        // The overlay starts as a copy of the finished base item, so both share shape, transform,
        // shadow flag and lighting channels. It follows the base in the list.
        FMeshDrawItem Over = Item;
        GatherOverlay(*Overlay, Over.Color, Over.Glow, Over.Shading);
        // The copy would otherwise carry over the cube view of a portal beneath it.
        Over.bCubeViewRay = false;
        Over.bTranslucent = true;
        Over.Opacity = Overlay->GetOpacity();
        Over.bOverlay = true;
        Out.Meshes.push_back(Over);
    }
}

void GatherProceduralMesh(const UProceduralMeshComponent& Mesh, FRenderScene& Out)
{
    if (Mesh.GetNumSections() == 0)
    {
        return;
    }
    FProceduralDrawItem Item;
    // The item points at the component and copies no sections, so the component has to outlive the
    // use of this scene.
    Item.Component = &Mesh;
    // Unique id in the upper 32 bits, serial number in the lower: id 5 with serial 3 gives 5 *
    // 2^32 + 3 = 21474836483. An id that comes up again with another serial therefore gets a
    // different key. Revision is kept apart from the key, so a changed mesh keeps its key.
    Item.CacheKey = (static_cast<uint64>(static_cast<uint32>(Mesh.GetUniqueID())) << 32) | Mesh.GetSerialNumber();
    Item.Revision = Mesh.GetRevision();
    Item.Transform = Mesh.GetComponentTransform();
    if (Mesh.GetNumMaterials() > 0)
    {
        GatherMaterial(Mesh, Item.Color, Item.Glow, &Item.Shading);
    }
    Item.LightingChannels = Mesh.LightingChannels.Mask();
    Item.bCastShadow = Mesh.bCastShadow;
    Out.ProceduralMeshes.push_back(Item);
}

void GatherSkeletalMesh(const USkeletalMeshComponent& Mesh, FRenderScene& Out)
{
    const USkeletalMesh* Asset = Mesh.GetSkeletalMesh();
    // Skinning needs one matrix per bone of this very asset. If the counts differ, the matrices do
    // not fit its skeleton and the mesh is left out of the frame.
    if (!Asset || Mesh.GetSkinMatrices().size() != Asset->GetBones().size())
    {
        return;
    }
    FSkeletalDrawItem Item;
    Item.Mesh = Asset;
    Item.Transform = Mesh.GetComponentTransform();
    Item.Skin = Mesh.GetSkinMatrices();
    if (Mesh.GetNumMaterials() > 0)
    {
        GatherMaterial(Mesh, Item.Color, Item.Glow);
    }
    Item.LightingChannels = Mesh.LightingChannels.Mask();
    Item.bCastShadow = Mesh.bCastShadow;
    const UMaterialInterface* Overlay = Mesh.GetOverlayMaterial();
    if (Overlay)
    {
        // Has to be copied before the moves below, which may empty Item. The base is pushed first
        // and its overlay right after it, as with static meshes.
        FSkeletalDrawItem Over = Item;
        GatherOverlay(*Overlay, Over.Color, Over.Glow, Over.Shading);
        Over.bOverlay = true;
        Over.Opacity = Overlay->GetOpacity();
        Out.SkeletalMeshes.push_back(std::move(Item));
        Out.SkeletalMeshes.push_back(std::move(Over));
        return;
    }
    Out.SkeletalMeshes.push_back(std::move(Item));
}

void GatherText(const UTextRenderComponent& Text, FRenderScene& Out)
{
    // Negating the comparison turns away a NaN size along with zero and negative ones.
    if (Text.Text.empty() || !(Text.WorldSize > 0.0f))
    {
        return;
    }
    FTextItem Item;
    // Longer text is cut in the item, while the component keeps the whole of it.
    Item.Text = Text.Text.substr(0, UTextRenderComponent::MaxTextBytes);
    Item.Transform = Text.GetComponentTransform();
    Item.Color = Text.TextRenderColor;
    Item.WorldSize = Text.WorldSize;
    Item.HorizontalAlignment = Text.HorizontalAlignment;
    Item.VerticalAlignment = Text.VerticalAlignment;
    Out.Texts.push_back(std::move(Item));
}

// Value begins as the fallback, for a parameter the material does not supply, and a NaN or
// infinite result is replaced by it too. GatherVolume passes in the item's present value, so the
// defaults are those of FVolumeDrawItem.
float ScalarOr(const UMaterialInterface& Material, const char* Name, float Fallback)
{
    float Value = Fallback;
    Material.GetScalarParameterValue(FName(Name), Value);
    return std::isfinite(Value) ? Value : Fallback;
}

void GatherVolume(const UHeterogeneousVolumeComponent& Volume, const FGatherFrame& Where, FRenderScene& Out)
{
    const UMaterialInterface* Material = Volume.GetMaterial(0);
    if (!Material)
    {
        return;
    }
    FVolumeDrawItem Item;
    Item.ComponentTransform = Volume.GetComponentTransform();
    Item.Texture = Volume.FindVolumeTexture();
    // A texture brings its own resolution, frame transform and frame count, and world time picks
    // the frame. Without one the component gives the resolution, and the frame fields keep their
    // defaults.
    if (Item.Texture)
    {
        Item.Resolution = Item.Texture->GetVolumeResolution();
        Item.FrameTransform = Item.Texture->GetFrameTransform();
        Item.Frame = Volume.GetFrameAt(Where.Seconds, Item.Texture->GetNumFrames());
    }
    else
    {
        Item.Resolution = Volume.GetVolumeResolution();
    }
    // The draw distance counts to the middle of the volume's box.
    const FVector Middle = Item.ComponentTransform.TransformPosition(Item.FrameTransform.TransformPosition(
        FVector(Item.Resolution.X, Item.Resolution.Y, Item.Resolution.Z) * 0.5));
    // A 64 x 32 x 32 volume has its middle at (32, 16, 16) in its own grid, which goes through the
    // frame transform first and the component's second. A limit of zero or less means the volume
    // is drawn at any distance.
    const float MaxDistance = Volume.GetMaxDrawDistance();
    if (MaxDistance > 0.0f && FVector::Dist(Middle, Where.ViewLocation) > MaxDistance)
    {
        return;
    }
    // Either spelling of the parameter will do; the second is tried when the first is not found.
    if (!Material->GetVectorParameterValue(FName("Color"), Item.Color))
    {
        Material->GetVectorParameterValue(FName("Colour"), Item.Color);
    }
    Item.Glow = ScalarOr(*Material, "Glow", Item.Glow);
    Item.Density = ScalarOr(*Material, "Density", Item.Density);
    Item.LengthM = ScalarOr(*Material, "LengthM", Item.LengthM);
    Item.RadiusM = ScalarOr(*Material, "RadiusM", Item.RadiusM);
    Item.AlongOffsetM = ScalarOr(*Material, "AlongOffsetM", Item.AlongOffsetM);
    Item.TunnelLengthM = ScalarOr(*Material, "TunnelLengthM", Item.TunnelLengthM);
    Item.FloorM = ScalarOr(*Material, "FloorM", Item.FloorM);
    Item.Haze = ScalarOr(*Material, "Haze", Item.Haze);
    Item.Ground = ScalarOr(*Material, "Ground", Item.Ground);
    Item.Hollow = ScalarOr(*Material, "Hollow", Item.Hollow);
    Item.LightingChannels = Volume.LightingChannels.Mask();
    Out.Volumes.push_back(Item);
}

void GatherPrimitive(const UPrimitiveComponent& Primitive, const FGatherFrame& Where, FRenderScene& Out)
{
    // The first cast that succeeds decides, so a primitive goes to one gatherer at most. A type
    // with no branch here adds nothing to the scene.
    if (const auto* Static = Cast<UStaticMeshComponent>(&Primitive))
    {
        GatherStaticMesh(*Static, Out);
    }
    else if (const auto* Procedural = Cast<UProceduralMeshComponent>(&Primitive))
    {
        GatherProceduralMesh(*Procedural, Out);
    }
    else if (const auto* Skeletal = Cast<USkeletalMeshComponent>(&Primitive))
    {
        GatherSkeletalMesh(*Skeletal, Out);
    }
    else if (const auto* Text = Cast<UTextRenderComponent>(&Primitive))
    {
        GatherText(*Text, Out);
    }
    else if (const auto* Volume = Cast<UHeterogeneousVolumeComponent>(&Primitive))
    {
        GatherVolume(*Volume, Where, Out);
    }
    else if (const auto* Lines = Cast<ULineBatchComponent>(&Primitive))
    {
        VNScene::GatherLineBatch(*Lines, Where.ViewLocation, Where.PixelPerDistance, Out);
    }
}

void AimSpotLight(const USpotLightComponent& Spot, FPointLightItem& Out)
{
    const float Inner = FMath::Clamp(Spot.InnerConeAngle, 0.0f, 90.0f);
    // Clamped from Inner upwards, so the outer edge cannot fall inside the inner one. With inner
    // 30 and outer 20, outer becomes 30; both cosines are then 0.8660, and the step below lowers
    // the outer one to 0.8659.
    const float Outer = FMath::Clamp(Spot.OuterConeAngle, Inner, 90.0f);
    Out.Aim = Spot.GetForwardVector();
    Out.ConeInnerCos = static_cast<float>(std::cos(FMath::DegreesToRadians(Inner)));
    // A hair wider than the inner cone, so the fade between them never divides by zero.
    Out.ConeOuterCos = std::min(static_cast<float>(std::cos(FMath::DegreesToRadians(Outer))), Out.ConeInnerCos - 1e-4f);
}

void GatherLight(const ULightComponent& Light, FRenderScene& Out)
{
    // A NaN intensity fails this test as well and the light is skipped.
    if (!Light.bAffectsWorld || !(Light.Intensity > 0.0f))
    {
        return;
    }
    // Spot lights take this branch too: they are stored as point lights and then given an aim and
    // a cone.
    if (const auto* Point = Cast<UPointLightComponent>(&Light))
    {
        if (Point->AttenuationRadius > 0.0f)
        {
            Out.PointLights.push_back(FPointLightItem{Point->GetComponentLocation(), Point->LightColor, Point->Intensity,
                                                      Point->AttenuationRadius, Point->LightingChannels.Mask()});
            Out.PointLights.back().bCastShadows = Point->bCastShadows;
            if (const auto* Spot = Cast<USpotLightComponent>(Point))
            {
                AimSpotLight(*Spot, Out.PointLights.back());
            }
        }
    }
    else if (Cast<UDirectionalLightComponent>(&Light))
    {
        // The first sun found in the world replaces the default one whatever its strength, and
        // from then on it takes a brighter one. Against the default of 10, a world sun of 3 still
        // wins; a second of 5 replaces it, and a third of 5 does not.
        if (!Out.bHasSunFromWorld || Light.Intensity > Out.Sun.Intensity)
        {
            Out.Sun = FDirectionalLightItem{Light.GetForwardVector(), Light.LightColor, Light.Intensity, Light.bCastShadows,
                                            Light.LightingChannels.Mask()};
            Out.bHasSunFromWorld = true;
        }
    }
}

void GatherFog(const UExponentialHeightFogComponent& Fog, FRenderScene& Out)
{
    // The first live fog with a density above zero is used and later ones are passed over, so the
    // order of actors decides between several.
    if (Out.bHasFog || !(Fog.FogDensity > 0.0f))
    {
        return;
    }
    Out.bHasFog = true;
    Out.Fog.Height = Fog.GetComponentLocation().Z;
    Out.Fog.Density = Fog.FogDensity;
    Out.Fog.HeightFalloff = Fog.FogHeightFalloff;
    Out.Fog.MaxOpacity = FMath::Clamp(Fog.FogMaxOpacity, 0.0f, 1.0f);
    Out.Fog.StartDistance = Fog.StartDistance;
    Out.Fog.Color = Fog.FogInscatteringColor;
}
// 1 with the camera inside the volume's box (its parent's), falling to 0 over BlendRadius outside it.
float PostProcessWeight(const UPostProcessComponent& Post, const FVector& ViewLocation)
{
    if (Post.bUnbound)
    {
        return 1.0f;
    }
    // The volume's extent is that of the component it is attached to. A bounded volume without a
    // box for a parent has no inside, so it has no effect.
    const auto* Bounds = Cast<UPrimitiveComponent>(Post.GetAttachParent());
    FCollisionGeometry Shape;
    if (!Bounds || !Bounds->GetCollisionGeometry(Shape) || Shape.Kind != ECollisionShapeKind::Box)
    {
        return 0.0f;
    }
    const FTransform& Frame = Bounds->GetComponentTransform();
    const FVector Half = Shape.Scaled(Frame.GetScale3D()).BoxHalfExtent;
    // Undoes the box's place and rotation but not its scale, which is already in Half. Distances
    // thus stay in world units and can be compared with BlendRadius.
    const FVector Local = Frame.GetRotation().UnrotateVector(ViewLocation - Frame.GetLocation());
    // How far the camera lies past the box on each axis, zero where it is within. With half
    // extents of 100 and a local position of (130, 140, 0) this is (30, 40, 0), a distance of 50,
    // and a BlendRadius of 100 gives weight 0.5.
    const FVector Outside(std::max(std::abs(Local.X) - Half.X, 0.0), std::max(std::abs(Local.Y) - Half.Y, 0.0),
                          std::max(std::abs(Local.Z) - Half.Z, 0.0));
    const double Distance = Outside.Size();
    if (Distance <= 0.0)
    {
        return 1.0f;
    }
    // Without a blend radius the effect ends sharply at the box's faces.
    return Post.BlendRadius > 0.0f ? static_cast<float>(std::clamp(1.0 - Distance / Post.BlendRadius, 0.0, 1.0)) : 0.0f;
}

// The volume of highest priority the camera is in or near decides the bias, and (apart) the
// limits of the exposure, each blended in at its edge.
void GatherExposureBias(const UPostProcessComponent& Post, float Weight, FRenderScene& Out)
{
    const float Bias = Post.Settings.AutoExposureBias;
    // A later volume needs a strictly higher priority to take over, so among equals the first one
    // gathered stays.
    if (!Post.Settings.bOverride_AutoExposureBias || !std::isfinite(Bias) ||
        (Out.bHasExposure && Post.Priority <= Out.ExposurePriority))
    {
        return;
    }
    // The weight fades the bias towards zero, not towards the volume it replaced: a bias of 2 at
    // weight 0.5 gives 1 stop whatever the other asked for.
    Out.ExposureStops = std::clamp(Bias, -10.0f, 10.0f) * Weight;
    Out.ExposurePriority = Post.Priority;
    Out.bHasExposure = true;
}

void GatherExposureLimits(const UPostProcessComponent& Post, float Weight, FRenderScene& Out)
{
    const FPostProcessSettings& Settings = Post.Settings;
    // A limit weight above zero also serves as the mark that limits are already set. That works
    // because GatherPostProcess calls in here with weights above zero.
    if ((!Settings.bOverride_AutoExposureMinBrightness && !Settings.bOverride_AutoExposureMaxBrightness) ||
        (Out.ExposureLimitWeight > 0.0f && Post.Priority <= Out.ExposureLimitPriority))
    {
        return;
    }
    // A side that is not overridden, or not finite, opens to the end of the allowed range, so a
    // volume can set one limit alone.
    const auto Limit = [](bool bOverride, float Value, float Default) {
        return bOverride && std::isfinite(Value) ? std::clamp(Value, VNExposure::LeastEV100, VNExposure::MostEV100) : Default;
    };
    Out.ExposureMinEV100 = Limit(Settings.bOverride_AutoExposureMinBrightness, Settings.AutoExposureMinBrightness,
                                 VNExposure::LeastEV100);
    // A maximum below the minimum is raised to it: the range may shrink to a single value but
    // cannot turn inside out.
    Out.ExposureMaxEV100 = std::max(Out.ExposureMinEV100, Limit(Settings.bOverride_AutoExposureMaxBrightness,
                                                                Settings.AutoExposureMaxBrightness, VNExposure::MostEV100));
    Out.ExposureLimitWeight = Weight;
    Out.ExposureLimitPriority = Post.Priority;
}

void GatherPostProcess(const UPostProcessComponent& Post, const FGatherFrame& Where, FRenderScene& Out)
{
    // Once stored, a NaN priority would make later comparisons false and let any volume take over.
    if (!std::isfinite(Post.Priority))
    {
        return;
    }
    const float Weight = PostProcessWeight(Post, Where.ViewLocation);
    if (Weight > 0.0f)
    {
        GatherExposureBias(Post, Weight, Out);
        GatherExposureLimits(Post, Weight, Out);
    }
}
// The view's camera overrides the volumes' exposure by its weight.
void ApplyCameraExposure(const FMinimalViewInfo& View, FRenderScene& Out)
{
    if (!(View.ExposureWeight > 0.0f) || !std::isfinite(View.ExposureStops))
    {
        return;
    }
    const float Weight = std::min(View.ExposureWeight, 1.0f);
    // Blends from the volumes' result to the camera's: 2 stops so far and a camera asking for 4 at
    // weight 0.25 give 2 * 0.75 + 4 * 0.25 = 2.5.
    Out.ExposureStops = Out.ExposureStops * (1.0f - Weight) + std::clamp(View.ExposureStops, -10.0f, 10.0f) * Weight;
    Out.bHasExposure = true;
}

void ApplyCameraDepthOfField(const FMinimalViewInfo& View, FRenderScene& Out)
{
    // GetDepthOfField writes zeros when the camera has no focus set, and those leave the scene's
    // depth of field as Reset made it.
    if (View.FocalDistance > 0.0f && View.FStop > 0.0f && std::isfinite(View.FocalDistance) && std::isfinite(View.FStop))
    {
        Out.bDepthOfField = true;
        Out.FocalDistance = View.FocalDistance;
        Out.FStop = View.FStop;
    }
}
} // namespace

namespace VNScene
{
bool IsPrimitiveVisibleInView(const UPrimitiveComponent& Primitive, const FSceneView& View)
{
    if (!IsLive(Primitive))
    {
        return false;
    }
    const bool bOwned = IsOwnedBy(Primitive, View.ViewActor);
    if ((Primitive.bOwnerNoSee && bOwned) || (Primitive.bOnlyOwnerSee && !bOwned))
    {
        return false;
    }
    // Hidden entries are weak, and one whose component is gone reads as null, which matches no
    // primitive.
    return !View.HiddenPrimitives ||
           std::none_of(View.HiddenPrimitives->begin(), View.HiddenPrimitives->end(),
                        [&Primitive](const TWeakObjectPtr<UPrimitiveComponent>& Hidden) { return Hidden.Get() == &Primitive; });
}

void GatherScene(const UWorld& World, const FSceneView& View, FRenderScene& Out)
{
    // Clears what an earlier view left in the scene and puts the default sun in place, which stays
    // if the world has no sun of its own.
    Out.Reset();
    const double Focal = View.GetFocalPixels();
    // The inverse of the focal length in pixels is a pixel's width at distance 1. A view 1920 wide
    // at 90 degrees has a focal length of 960, so at 960 cm a pixel spans 1 cm.
    const FGatherFrame Where{View.ViewInfo.Location, World.GetTimeSeconds(), Focal > 0.0 ? 1.0 / Focal : 0.0};
    Out.Seconds = Where.Seconds;
    bool bHasClouds = false;
    for (const AActor* Actor : World.GetActors())
    {
        // Drops the actor's lights, fog and volumes along with its meshes.
        if (Actor->IsActorBeingDestroyed() || Actor->IsHidden())
        {
            continue;
        }
        for (const UActorComponent* Component : Actor->GetComponents())
        {
            if (const auto* Primitive = Cast<UPrimitiveComponent>(Component))
            {
                if (IsPrimitiveVisibleInView(*Primitive, View))
                {
                    GatherPrimitive(*Primitive, Where, Out);
                }
            }
            else if (const auto* Light = Cast<ULightComponent>(Component); Light && IsLive(*Light))
            {
                GatherLight(*Light, Out);
            }
            else if (const auto* Fog = Cast<UExponentialHeightFogComponent>(Component); Fog && IsLive(*Fog))
            {
                GatherFog(*Fog, Out);
            }
            else if (const auto* Clouds = Cast<USkyCloudsComponent>(Component); Clouds && IsLive(*Clouds) && !bHasClouds)
            {
                bHasClouds = true;
                Out.SkyCloudCover = std::isfinite(Clouds->Cover) ? std::clamp(Clouds->Cover, 0.0f, 1.0f) : 0.0f;
                const double Drift = std::isfinite(Clouds->Drift) ? Clouds->Drift * Where.Seconds / 3600.0 : 0.0;
                // Wraps the drift into the range from 0 to 64 while it is still a double, so the
                // float keeps its precision however long the world runs. A drift of 100 becomes
                // 36, and -10 becomes 54, as floor rounds downwards.
                Out.SkyCloudDrift = static_cast<float>(Drift - std::floor(Drift / 64.0) * 64.0);
            }
            else if (const auto* Post = Cast<UPostProcessComponent>(Component); Post && IsLive(*Post))
            {
                GatherPostProcess(*Post, Where, Out);
            }
        }
    }
    // Needs the volumes' final stops to blend with, so it comes after the loop.
    ApplyCameraExposure(View.ViewInfo, Out);
    ApplyCameraDepthOfField(View.ViewInfo, Out);
    GatherDebugDrawings(World, Out);
}
} // namespace VNScene
