/*
 * Holds the grid resolution of a volume drawn through a material, and works out which frame of an
 * animated volume texture to show at a given time.
 */
#include "Render/HeterogeneousVolumeComponent.h"

#include "Render/AnimatedVolumeTexture.h"
#include "Render/Material.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <cmath>

VN_IMPLEMENT_CLASS(UHeterogeneousVolumeComponent)

UHeterogeneousVolumeComponent::UHeterogeneousVolumeComponent()
{
    CollisionEnabled = ECollisionEnabled::NoCollision;
    bCastShadow = false;
}

void UHeterogeneousVolumeComponent::SetVolumeResolution(const FIntVector& Resolution)
{
    // Each axis is limited on its own, so a zero or negative size becomes 1.
    VolumeResolution = FIntVector(std::clamp(Resolution.X, 1, MaxVoxelsPerAxis), std::clamp(Resolution.Y, 1, MaxVoxelsPerAxis),
                                  std::clamp(Resolution.Z, 1, MaxVoxelsPerAxis));
}

const UAnimatedVolumeTexture* UHeterogeneousVolumeComponent::FindVolumeTexture() const
{
    // Only material slot 0 is consulted.
    const UMaterialInterface* Material = GetMaterial(0);
    return Material ? Material->FindVolumeTexture() : nullptr;
}

int32 UHeterogeneousVolumeComponent::GetFrameAt(double Seconds, int32 TextureFrames) const
{
    if (TextureFrames < 1)
    {
        return 0;
    }
    // Limits the value while it is still a double, so the cast cannot overflow. With 10 frames,
    // 12.7 gives 9 and -3 gives 0.
    const auto Clamp = [TextureFrames](double Value) {
        return std::isfinite(Value) ? static_cast<int32>(std::clamp(std::floor(Value), 0.0, static_cast<double>(TextureFrames - 1))) : 0;
    };
    const int32 First = Clamp(StartFrame);
    // An end before the start collapses to one frame, which keeps the span at least 1 for the
    // modulo.
    const int32 Last = std::max(First, Clamp(EndFrame));
    // The negated comparison also catches a NaN rate.
    if (!bPlaying || !(FrameRate > 0.0f) || !std::isfinite(Seconds) || Seconds <= 0.0)
    {
        return Clamp(bPlaying ? StartFrame : Frame);
    }
    // With frames 2 to 5 at 10 per second, 0.55 seconds plays 5 whole frames over a span of 4:
    // looping gives 2 + 1 = 3, otherwise playback holds at 5.
    const double Played = std::floor(Seconds * static_cast<double>(FrameRate));
    const double Span = static_cast<double>(Last - First + 1);
    if (bLooping)
    {
        return First + static_cast<int32>(std::fmod(Played, Span));
    }
    return Played >= Span ? Last : First + static_cast<int32>(Played);
}
