// FRenderScene: what one frame draws, gathered from a world's components for
// one view (see SceneGather.h). Plain data: any renderer can draw it, and
// tests read it without a GPU. Colours are linear light.
#pragma once
#include "Render/Exposure.h"
#include "Render/StaticMesh.h"
#include "Render/SurfaceShading.h"

#include "Animation/SkinMatrix.h"
#include "Render/TextRenderComponent.h"

#include "Core/Color.h"
#include "Core/IntVector.h"
#include "Core/Transform.h"

#include <string>
#include <vector>

class UAnimatedVolumeTexture;
class UProceduralMeshComponent;
class USkeletalMesh;
class UTextureRenderTargetCube;

// Lighting channels are bit masks (bit n for channel n): a point light lights a
// draw only when their masks share a bit.
struct FMeshDrawItem
{
    EBasicShape Shape = EBasicShape::Cube;
    // A content mesh drawn instead of Shape (it lives for the process); null for a basic shape.
    const UStaticMesh* Content = nullptr;
    FTransform Transform;
    FLinearColor Color = FLinearColor::White;
    float Glow = 0.0f;
    FSurfaceShading Shading;
    uint8 LightingChannels = 1;
    // See-through (a translucent material): drawn after everything opaque, far to near, blended by
    // Opacity (0..1) over what lies behind, without hiding what is drawn after it.
    bool bTranslucent = false;
    float Opacity = 1.0f;
    // Unlit: shows CubeMap along each view ray (black without one). Valid while the frame is drawn.
    bool bCubeViewRay = false;
    const UTextureRenderTargetCube* CubeMap = nullptr;
    // Drawn over the whole scene, last and without the depth test (marks that must never hide).
    bool bInFront = false;
    // Into the shadow maps of the lights it shares a lighting channel with (solid draws only).
    bool bCastShadow = true;
    // An overlay: the same mesh once more, translucent, over its own surface (where the depth is
    // equal as well as nearer).
    bool bOverlay = false;
};

struct FProceduralDrawItem
{
    // Valid while the frame is drawn; the key stays the same for the component's life.
    const UProceduralMeshComponent* Component = nullptr;
    uint64 CacheKey = 0;
    uint32 Revision = 0;
    FTransform Transform;
    FLinearColor Color = FLinearColor::White;
    float Glow = 0.0f;
    FSurfaceShading Shading;
    uint8 LightingChannels = 1;
    bool bCastShadow = true;
};

struct FSkeletalDrawItem
{
    // A loaded asset: it lives for the process, so the renderer may keep its vertices.
    const USkeletalMesh* Mesh = nullptr;
    FTransform Transform;
    // One per bone, in the mesh's frame.
    std::vector<FSkinMatrix> Skin;
    FLinearColor Color = FLinearColor::White;
    float Glow = 0.0f;
    uint8 LightingChannels = 1;
    bool bCastShadow = true;
    // An overlay: the same pose once more after every opaque body, blended by Opacity over its
    // own surface, giving off the light of its shading.
    bool bOverlay = false;
    float Opacity = 1.0f;
    FSurfaceShading Shading;
};

// A spot light is a point light with an aim (unit; zero shines all round) and the
// cosines of its cone: full light inside ConeInnerCos, none outside ConeOuterCos.
struct FPointLightItem
{
    FVector Location;
    FLinearColor Color = FLinearColor::White;
    float Intensity = 0.0f;
    float Radius = 0.0f;
    uint8 LightingChannels = 1;
    FVector Aim = FVector(0.0, 0.0, 0.0);
    float ConeInnerCos = -1.0f;
    float ConeOuterCos = -2.0f;
    // What shares its lighting channel casts shadows in its light (see the renderer for how many).
    bool bCastShadows = false;
};

// One cloud volume. Unit-box points (0..1 on each axis) reach the world through
// the voxel counts, then the frame transform, then the component's transform.
struct FVolumeDrawItem
{
    FTransform ComponentTransform;
    FTransform FrameTransform;
    FIntVector Resolution = FIntVector(1, 1, 1);
    // Pack clouds: the texture and the frame to show; null for a volume that makes its own density.
    const UAnimatedVolumeTexture* Texture = nullptr;
    int32 Frame = 0;
    FLinearColor Color = FLinearColor(0.75f, 0.72f, 0.85f, 1.0f);
    float Glow = 0.0f;
    // Extinction of full density, per metre.
    float Density = 1.0f;
    // Own clouds (metres): the section's length and half width, where it starts along the tunnel,
    // the tunnel's length, its centre's height above the floor, the clear haze per metre, whether it
    // has a cloud floor, and the clear middle as a part of the width.
    float LengthM = 0.0f;
    float RadiusM = 0.0f;
    float AlongOffsetM = 0.0f;
    float TunnelLengthM = 0.0f;
    float FloorM = 0.0f;
    float Haze = 0.0f;
    float Ground = 1.0f;
    float Hollow = 0.0f;
    uint8 LightingChannels = 1;
};

struct FDirectionalLightItem
{
    // Where the light travels (unit).
    FVector Direction = FVector(0.0, 0.0, -1.0);
    FLinearColor Color = FLinearColor::White;
    float Intensity = 10.0f;
    bool bCastShadows = true;
    // Like a point light's: it lights (and shadows) only what shares a channel with it.
    uint8 LightingChannels = 1;
};

struct FFogItem
{
    double Height = 0.0;
    float Density = 0.0f;
    float HeightFalloff = 0.0f;
    float MaxOpacity = 1.0f;
    float StartDistance = 0.0f;
    FLinearColor Color = FLinearColor::White;
};

struct FTextItem
{
    std::string Text;
    FTransform Transform;
    // sRGB-encoded, as authored.
    FColor Color = FColor::White;
    float WorldSize = 26.0f;
    EHorizTextAlignment HorizontalAlignment = EHTA_Left;
    EVerticalTextAlignment VerticalAlignment = EVRTA_TextTop;
};

struct FRenderScene
{
    std::vector<FMeshDrawItem> Meshes;
    std::vector<FProceduralDrawItem> ProceduralMeshes;
    std::vector<FSkeletalDrawItem> SkeletalMeshes;
    std::vector<FPointLightItem> PointLights;
    std::vector<FVolumeDrawItem> Volumes;
    std::vector<FTextItem> Texts;
    // The brightest directional light; a world without one gets DefaultSun.
    FDirectionalLightItem Sun;
    bool bHasSunFromWorld = false;
    FFogItem Fog;
    bool bHasFog = false;
    FLinearColor SkyZenith = FLinearColor(0.05f, 0.17f, 0.52f, 1.0f);
    FLinearColor SkyHorizon = FLinearColor(0.42f, 0.60f, 0.85f, 1.0f);
    // The sky's cloud layer (SkyCloudsComponent.h): 0 a clear sky; how far it has drifted.
    float SkyCloudCover = 0.0f;
    float SkyCloudDrift = 0.0f;
    // Stops the whole picture is brightened (+) or darkened by: the exposure bias of the
    // post-process volume the camera is in (blended in at its edge), 0 outside every one,
    // and over that the view's camera's own bias by its blend weight.
    float ExposureStops = 0.0f;
    float ExposurePriority = 0.0f;
    bool bHasExposure = false;
    // The limits (EV100) the usual exposure is kept inside (Render/Exposure.h): those of the
    // post-process volume of highest priority that sets them and holds the camera, by
    // ExposureLimitWeight (0..1, blended in at the volume's edge). Equal limits fix the exposure.
    float ExposureMinEV100 = VNExposure::LeastEV100;
    float ExposureMaxEV100 = VNExposure::MostEV100;
    float ExposureLimitWeight = 0.0f;
    float ExposureLimitPriority = 0.0f;
    // The view's depth of field: sharp at FocalDistance (cm) through a lens of f-number FStop;
    // none (and nothing spent on it) unless bDepthOfField.
    // The world's time, for surfaces that move by themselves (a portal's swirl).
    double Seconds = 0.0;
    bool bDepthOfField = false;
    float FocalDistance = 0.0f;
    float FStop = 0.0f;

    static FDirectionalLightItem DefaultSun();
    void Reset();
};
