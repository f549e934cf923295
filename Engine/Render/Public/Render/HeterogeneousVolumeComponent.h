// UHeterogeneousVolumeComponent: a box of participating media (cloud) drawn by
// ray marching. Its box runs from 0 to the volume resolution in voxels, carried
// through the frame transform and then the component's transform. Material 0
// decides the medium: a material with an animated volume texture plays that
// texture's frames; one without makes its density from its scalar parameters
// (see the renderer). It never collides, and a dedicated server never makes one.
#pragma once
#include "Render/MeshComponent.h"

#include "Core/IntVector.h"
#include "Core/Transform.h"

class UAnimatedVolumeTexture;

class UHeterogeneousVolumeComponent : public UMeshComponent
{
    VN_CLASS(UHeterogeneousVolumeComponent, UMeshComponent)
public:
    static constexpr int32 MaxVoxelsPerAxis = 512;

    UHeterogeneousVolumeComponent();

    // Each axis clamped to 1..512.
    void SetVolumeResolution(const FIntVector& Resolution);
    const FIntVector& GetVolumeResolution() const { return VolumeResolution; }
    // 0 (the default) draws at any distance.
    void SetMaxDrawDistance(float Distance) { MaxDrawDistance = Distance > 0.0f ? Distance : 0.0f; }
    float GetMaxDrawDistance() const { return MaxDrawDistance; }

    // The first volume texture material 0 holds a value for, else null.
    const UAnimatedVolumeTexture* FindVolumeTexture() const;
    // The frame shown Seconds after play began: StartFrame while stopped, looping between
    // StartFrame and EndFrame, else held at EndFrame; always inside the texture's frames.
    int32 GetFrameAt(double Seconds, int32 TextureFrames) const;

    bool bPlaying = false;
    bool bLooping = false;
    float StartFrame = 0.0f;
    float Frame = 0.0f;
    float EndFrame = 0.0f;
    // Frames a second.
    float FrameRate = 0.0f;
    FTransform FrameTransform;
    // Kept for content: this renderer uploads the whole frame.
    float StreamingMipBias = 0.0f;

protected:
    // No medium without a material of its own: nothing is drawn.
    UMaterialInterface* GetDefaultMaterial() const override { return nullptr; }

private:
    FIntVector VolumeResolution = FIntVector(1, 1, 1);
    float MaxDrawDistance = 0.0f;
};
