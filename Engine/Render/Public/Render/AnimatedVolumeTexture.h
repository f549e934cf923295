// UAnimatedVolumeTexture: a few frames of cloud density, loaded from a cloud
// pack file (VolumePackFormat.h). A material carries it as a volume-texture
// parameter; a heterogeneous volume component plays its frames. The voxels are
// kept on the CPU; the renderer uploads the frame it draws.
#pragma once
#include "Render/VolumePackFormat.h"

#include "Object/Object.h"

#include "Core/IntVector.h"
#include "Core/Transform.h"

#include <string>

class UAnimatedVolumeTexture : public UObject
{
    VN_CLASS(UAnimatedVolumeTexture, UObject)
public:
    // A new texture from a pack file; null with a reason when it cannot be read or is refused.
    static UAnimatedVolumeTexture* LoadPackFile(const std::string& Path, std::string& OutError);
    // Takes a parsed pack (sizes already checked by the parser).
    void SetPack(FVolumePack&& InPack);

    int32 GetNumFrames() const { return static_cast<int32>(Pack.Frames); }
    FIntVector GetVolumeResolution() const;
    // Carries voxel coordinates into the volume's own space.
    FTransform GetFrameTransform() const;
    // Z x Y x X bytes of one frame (clamped into range); null when empty.
    const uint8* GetFrameVoxels(int32 Frame) const;

private:
    FVolumePack Pack;
};
