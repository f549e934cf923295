// UTexture and UTextureRenderTargetCube: a cube map that a cube scene capture
// draws into and materials sample (the "CubeMapTexture" of a portal). The
// object only describes the target; the renderer owns the picture on the GPU,
// made on the first capture and kept under the target's key. Whoever creates
// the target owns it (its outer).
#pragma once
#include "Object/Object.h"

#include "Core/CoreTypes.h"

class UTexture : public UObject
{
    VN_CLASS(UTexture, UObject)
};

enum class ECubeTargetFormat : uint8
{
    // Four 16-bit floats a pixel.
    FloatRGBA,
};

class UTextureRenderTargetCube : public UTexture
{
    VN_CLASS(UTextureRenderTargetCube, UTexture)
public:
    // The largest face edge a target may ask for, in pixels.
    static constexpr int32 MaxSize = 2048;

    // Face edge in pixels (clamped to 1..MaxSize).
    void Init(int32 FaceSize, ECubeTargetFormat PixelFormat);
    int32 GetSize() const { return Size; }
    ECubeTargetFormat GetFormat() const { return Format; }
    // Stable for the target's life: what the renderer keeps its picture under.
    uint64 GetResourceKey() const;
    // Captures drawn into it so far (0: never drawn, sampled as black).
    uint32 CaptureCount = 0;

private:
    int32 Size = 0;
    ECubeTargetFormat Format = ECubeTargetFormat::FloatRGBA;
};
