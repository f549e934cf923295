// AVNFireLight: a point light placed at a forge or a torch. While the forging setting
// bFireFlicker is on its brightness wavers like a fire and it drifts a little, so its
// shadows move; off, it shines steady where it was placed. Each light has its own seed
// and share of the effect. Drawn only: it does not tick on a dedicated server, and
// nothing replicates. The level owns it.
#pragma once
#include "Render/RenderActors.h"

#include "Core/CoreTypes.h"
#include "Core/Vector.h"

class AVNFireLight : public APointLight
{
    VN_CLASS(AVNFireLight, APointLight)
public:
    AVNFireLight();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // Shifts every noise this light reads, so neighbours never flicker in step.
    int32 Fire = 0;
    // This light's share of the configured flicker and sway (1 all of it, 0 steady).
    float FlickerShare = 1.0f;

private:
    float BaseIntensity = 0.0f;
    FVector BaseLocation = FVector(0.0, 0.0, 0.0);
};

// The brightness factor of a fire light at Time, never below 0; 1 with Amount 0.
float ComputeFireFlicker(int32 Seed, double Time, float Amount, float Speed);
// The fire's noise: the engine's gradient noise doubled, within -1..1, repeating every 256.
float FireNoise(double X);
