// The planner's numbers and recipes. Made from the generation settings
// (UVNGenerationSettings::MakeGenerationParams); a plan keeps its own copy so that
// its queries recompute layouts with the values it was planned with.
// Units are the settings' own: metres, seconds, degrees; the planner turns metres into cm.
#pragma once
#include "Core/CoreTypes.h"
#include "Object/Reflection.h"
#include "Vorna/Settings/VNCorridorRecipe.h"

#include <vector>

struct FVNGenerationParams
{
    VN_STRUCT(FVNGenerationParams)
    float SectionLength = 70.0f;
    int32 MaxSections = 5;
    float DifficultyStart = 0.25f;
    float DifficultyPerSection = 0.15f;
    float DifficultyPerKm = 0.3f;
    float RestLength = 6.0f;
    float MaxRise = 3.0f;
    float FlatMin = 6.0f;
    float FlatMax = 14.0f;
    float GapMin = 2.0f;
    float GapMax = 6.0f;
    float PitDepth = 2.0f;
    float RampLength = 8.0f;
    float RampRiseMax = 1.5f;
    float StepMin = 0.5f;
    float StepMax = 1.5f;
    float PillarsLength = 14.0f;
    int32 PillarsMax = 4;
    int32 StonesMax = 5;
    float StoneGapMin = 1.5f;
    float StoneGapMax = 4.0f;
    float StoneSizeMin = 1.5f;
    float StoneSizeMax = 3.0f;
    float StoneRiseMax = 1.0f;
    float BladesLength = 16.0f;
    int32 BladesMax = 4;
    float BladePeriodMax = 3.0f;
    float BladePeriodMin = 1.4f;
    float BladeSwing = 60.0f;
    float PlatesLength = 18.0f;
    float CrumbleLength = 12.0f;
    float CrumbleTile = 2.0f;
    float CrumbleDelayMax = 1.2f;
    float CrumbleDelayMin = 0.4f;
    float RiftLength = 14.0f;
    int32 RiftBarsMax = 4;
    float RiftClearance = 1.25f;
    float RiftBarHeight = 0.6f;
    float SpinLength = 12.0f;
    int32 SpinBarsMax = 2;
    float SpinPeriodMax = 4.0f;
    float SpinPeriodMin = 2.0f;
    float SpinLowHeight = 0.4f;
    float SpinHighHeight = 1.4f;
    float ShaftDepthMin = 4.0f;
    float ShaftDepthMax = 8.0f;
    float ShaftLength = 6.0f;
    float ShaftStepMax = 1.4f;
    float ShaftLedgeSize = 1.2f;
    float RunPace = 6.0f;
    float GapSeconds = 1.5f;
    float StepSeconds = 1.5f;
    float PillarsSeconds = 2.0f;
    float StonesSeconds = 6.0f;
    float BladesSeconds = 6.0f;
    float PlatesSeconds = 10.0f;
    float CrumbleSeconds = 3.0f;
    float RiftSeconds = 3.0f;
    float SpinSeconds = 4.0f;
    float ShaftDownSeconds = 3.0f;
    float ShaftUpSeconds = 8.0f;
    std::vector<FVNCorridorRecipe> Recipes;
};
