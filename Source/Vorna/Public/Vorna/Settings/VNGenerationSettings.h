// Tuning of corridor generation, read from [/Script/Vorna.VNGenerationSettings] of the
// game ini at engine pre-init and never changed afterwards (there is no admin override,
// so machines with the same ini build the same corridor). The planner never reads this
// class: it works on the FVNGenerationParams that MakeGenerationParams fills from it.
// The class's own values are 0 and empty; the working values come from the ini.
#pragma once
#include "Core/CoreTypes.h"
#include "Object/DeveloperSettings.h"
#include "Object/Reflection.h"
#include "Vorna/Settings/VNCorridorRecipe.h"
#include "Vorna/Settings/VNGenerationParams.h"
#include "Vorna/Settings/VNSeedSource.h"

#include <vector>

class UVNGenerationSettings : public UDeveloperSettings
{
    VN_CLASS(UVNGenerationSettings, UDeveloperSettings)
public:
    // The parameters the planner works on: the keys of the same names and the recipes,
    // with the entries of switched-off modules weighted 0. The settings stay unchanged.
    FVNGenerationParams MakeGenerationParams() const;

    bool bGenerate = true;
    std::vector<FVNCorridorRecipe> Recipes;
    EVNSeedSource SeedSource = EVNSeedSource::Route;
    float RotationDays = 0.0f;
    float SectionLength = 0.0f;
    int32 MaxSections = 0;
    float DifficultyStart = 0.0f;
    float DifficultyPerSection = 0.0f;
    float DifficultyPerKm = 0.0f;
    float RestLength = 0.0f;
    bool bAbortFromSections = true;
    float MaxRise = 0.0f;
    float FlatMin = 0.0f;
    float FlatMax = 0.0f;
    float GapMin = 0.0f;
    float GapMax = 0.0f;
    float PitDepth = 0.0f;
    float RampLength = 0.0f;
    float RampRiseMax = 0.0f;
    float StepMin = 0.0f;
    float StepMax = 0.0f;
    float PillarsLength = 0.0f;
    int32 PillarsMax = 0;
    int32 StonesMax = 0;
    float StoneGapMin = 0.0f;
    float StoneGapMax = 0.0f;
    float StoneSizeMin = 0.0f;
    float StoneSizeMax = 0.0f;
    float StoneRiseMax = 0.0f;
    float BladesLength = 0.0f;
    int32 BladesMax = 0;
    float BladePeriodMax = 0.0f;
    float BladePeriodMin = 0.0f;
    float BladeSwing = 0.0f;
    float BladeDamage = 0.0f;
    float BladeKnockback = 0.0f;
    float PlatesLength = 0.0f;
    float PlateHoldSeconds = 0.0f;
    bool bCrumblingPath = true;
    float CrumbleLength = 0.0f;
    float CrumbleTile = 0.0f;
    float CrumbleDelayMax = 0.0f;
    float CrumbleDelayMin = 0.0f;
    float CrumbleBackSeconds = 0.0f;
    bool bLowRift = true;
    float RiftLength = 0.0f;
    int32 RiftBarsMax = 0;
    float RiftClearance = 0.0f;
    float RiftBarHeight = 0.0f;
    float RiftDamage = 0.0f;
    bool bSpinningBar = true;
    float SpinLength = 0.0f;
    int32 SpinBarsMax = 0;
    float SpinPeriodMax = 0.0f;
    float SpinPeriodMin = 0.0f;
    float SpinLowHeight = 0.0f;
    float SpinHighHeight = 0.0f;
    float SpinDamage = 0.0f;
    float SpinKnockback = 0.0f;
    bool bVerticalShaft = true;
    float ShaftDepthMin = 0.0f;
    float ShaftDepthMax = 0.0f;
    float ShaftLength = 0.0f;
    float ShaftStepMax = 0.0f;
    float ShaftLedgeSize = 0.0f;
    bool bCollapseWave = true;
    float WaveSpeed = 0.0f;
    float WaveStartDelay = 0.0f;
    float TargetTripMinutes = 0.0f;
    float RunPace = 0.0f;
    float GapSeconds = 0.0f;
    float StepSeconds = 0.0f;
    float PillarsSeconds = 0.0f;
    float StonesSeconds = 0.0f;
    float BladesSeconds = 0.0f;
    float PlatesSeconds = 0.0f;
    float CrumbleSeconds = 0.0f;
    float RiftSeconds = 0.0f;
    float SpinSeconds = 0.0f;
    float ShaftDownSeconds = 0.0f;
    float ShaftUpSeconds = 0.0f;
    bool bEdgeHighlights = true;
    float FloorGlow = 0.0f;
    float EdgeGlow = 0.0f;
    bool bObstacleTelemetry = true;
    float PreviewLength = 0.0f;
};
