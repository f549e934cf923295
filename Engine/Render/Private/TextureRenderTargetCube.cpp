/*
 * Holds a cube render target's face size, clamped to 1 to MaxSize, and its format.
 */
#include "Render/TextureRenderTargetCube.h"

#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(UTexture)
VN_IMPLEMENT_CLASS(UTextureRenderTargetCube)

void UTextureRenderTargetCube::Init(int32 FaceSize, ECubeTargetFormat PixelFormat)
{
    Size = std::clamp(FaceSize, 1, MaxSize);
    Format = PixelFormat;
}

uint64 UTextureRenderTargetCube::GetResourceKey() const
{
    // With the serial number included, a reused id still gives a new key.
    return (static_cast<uint64>(static_cast<uint32>(GetUniqueID())) << 32) | GetSerialNumber();
}
