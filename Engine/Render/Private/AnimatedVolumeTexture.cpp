/*
 * Turns a pack file of voxel frames into a transient texture object and answers questions about
 * its size, placement and voxels. LoadPackFile reads and parses the file, then hands the result to
 * SetPack, and the getters read that one stored pack.
 */
#include "Render/AnimatedVolumeTexture.h"

#include "Object/Reflection.h"

#include "Core/FileHelper.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(UAnimatedVolumeTexture)

UAnimatedVolumeTexture* UAnimatedVolumeTexture::LoadPackFile(const std::string& Path, std::string& OutError)
{
    std::string Bytes;
    // A pack at its largest: the header plus 64 MiB of voxels.
    if (!FFileHelper::LoadFileToString(Path, Bytes, OutError, FVolumePack::HeaderBytes + FVolumePack::MaxVoxelBytes))
    {
        return nullptr;
    }
    FVolumePack Pack;
    std::string Why;
    if (!VNVolumePack::Parse(Bytes, Pack, Why))
    {
        // The parser is given only bytes, so the path is added here.
        OutError = Path + ": " + Why;
        return nullptr;
    }
    // Made only once parsing has succeeded, so a bad file creates no object.
    UAnimatedVolumeTexture* Texture = NewObject<UAnimatedVolumeTexture>(GetTransientPackage());
    Texture->SetPack(std::move(Pack));
    return Texture;
}

void UAnimatedVolumeTexture::SetPack(FVolumePack&& InPack)
{
    Pack = std::move(InPack);
}

FIntVector UAnimatedVolumeTexture::GetVolumeResolution() const
{
    return FIntVector(static_cast<int32>(Pack.SizeX), static_cast<int32>(Pack.SizeY), static_cast<int32>(Pack.SizeZ));
}

FTransform UAnimatedVolumeTexture::GetFrameTransform() const
{
    const FRotator Rotation(Pack.Rotation[0], Pack.Rotation[1], Pack.Rotation[2]);
    const FVector Translation(Pack.Translation[0], Pack.Translation[1], Pack.Translation[2]);
    return FTransform(Rotation, Translation, FVector(Pack.Scale[0], Pack.Scale[1], Pack.Scale[2]));
}

// The pointer leads into the stored pack, so it must not be kept across a SetPack.
const uint8* UAnimatedVolumeTexture::GetFrameVoxels(int32 Frame) const
{
    if (Pack.Frames == 0 || Pack.Voxels.empty())
    {
        return nullptr;
    }
    // With 10 frames, -1 gives frame 0 and 12 gives frame 9. The check above keeps the upper bound
    // from becoming -1.
    const uint64 Index = static_cast<uint64>(std::clamp(Frame, 0, static_cast<int32>(Pack.Frames) - 1));
    return Pack.Voxels.data() + Index * Pack.VoxelsPerFrame();
}
