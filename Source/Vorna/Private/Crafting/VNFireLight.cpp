/*
 * Makes a point light flicker and sway with smooth noise. Tick works out brightness and position
 * afresh from the settings, the world time and Fire, starting from the values BeginPlay stored, so
 * changes do not add up from frame to frame. Lights with different Fire values read different
 * stretches of the noise.
 */
#include "Vorna/Crafting/VNFireLight.h"

#include "Vorna/Settings/VNForgingSettings.h"

#include "Render/LightComponents.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

VN_IMPLEMENT_CLASS(AVNFireLight,
    VN_FIELD(Fire),
    VN_FIELD(FlickerShare))

namespace
{
constexpr double SeedStep = 37.31;
} // namespace

float FireNoise(double X)
{
    // Wrapped while still a double: near 100000 a float moves in steps of about 0.008, below 256
    // in far finer ones.
    return FMath::Clamp(2.0f * FMath::PerlinNoise1D(static_cast<float>(std::fmod(X, 256.0))), -1.0f, 1.0f);
}

float ComputeFireFlicker(int32 Seed, double Time, float Amount, float Speed)
{
    const double Shift = Seed * SeedStep;
    const float Slow = FireNoise(Speed * Time + Shift);
    const float Quick = FireNoise(Speed * 3.1 * Time + Shift + 11.73);
    // The weights sum to 1, so an Amount of 0.2 keeps the factor between 0.8 and 1.2.
    return std::max(0.0f, 1.0f + Amount * (0.65f * Slow + 0.35f * Quick));
}

AVNFireLight::AVNFireLight()
{
    bCanEverTick = true;
}

void AVNFireLight::BeginPlay()
{
    Super::BeginPlay();
    BaseIntensity = PointLightComponent->Intensity;
    BaseLocation = GetRootComponent() ? GetActorLocation() : FVector(0.0, 0.0, 0.0);
    // Nobody sees a dedicated server's lights.
    SetActorTickEnabled(GetNetMode() != ENetMode::DedicatedServer);
}

void AVNFireLight::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    const float Amount = Settings.bFireFlicker ? FlickerShare * Settings.FireFlicker : 0.0f;
    const double Sway = Settings.bFireFlicker ? Settings.FireSway * 100.0 * FlickerShare : 0.0;
    const double Time = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
    const float Speed = Settings.FireFlickerSpeed;
    // With flicker off, Amount is 0 and the factor 1, which restores the base brightness.
    PointLightComponent->SetIntensity(ComputeFireFlicker(Fire, Time, Amount, Speed) * BaseIntensity);
    const double U = Fire * SeedStep + Speed * Time;
    const FVector Offset(FireNoise(U + 23.46), FireNoise(U + 35.19), FireNoise(U + 46.92));
    SetActorLocation(BaseLocation + Offset * Sway);
}
