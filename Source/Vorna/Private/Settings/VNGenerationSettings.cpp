#include "Vorna/Settings/VNGenerationSettings.h"

#include "Object/Class.h"
#include "Object/Property.h"

#include "Core/Check.h"

#include <vector>

VN_IMPLEMENT_CLASS(UVNGenerationSettings,
    VN_FIELD(bGenerate),
    VN_FIELD(Recipes),
    VN_FIELD(SeedSource),
    VN_FIELD(RotationDays),
    VN_FIELD(SectionLength),
    VN_FIELD(MaxSections),
    VN_FIELD(DifficultyStart),
    VN_FIELD(DifficultyPerSection),
    VN_FIELD(DifficultyPerKm),
    VN_FIELD(RestLength),
    VN_FIELD(bAbortFromSections),
    VN_FIELD(MaxRise),
    VN_FIELD(FlatMin),
    VN_FIELD(FlatMax),
    VN_FIELD(GapMin),
    VN_FIELD(GapMax),
    VN_FIELD(PitDepth),
    VN_FIELD(RampLength),
    VN_FIELD(RampRiseMax),
    VN_FIELD(StepMin),
    VN_FIELD(StepMax),
    VN_FIELD(PillarsLength),
    VN_FIELD(PillarsMax),
    VN_FIELD(StonesMax),
    VN_FIELD(StoneGapMin),
    VN_FIELD(StoneGapMax),
    VN_FIELD(StoneSizeMin),
    VN_FIELD(StoneSizeMax),
    VN_FIELD(StoneRiseMax),
    VN_FIELD(BladesLength),
    VN_FIELD(BladesMax),
    VN_FIELD(BladePeriodMax),
    VN_FIELD(BladePeriodMin),
    VN_FIELD(BladeSwing),
    VN_FIELD(BladeDamage),
    VN_FIELD(BladeKnockback),
    VN_FIELD(PlatesLength),
    VN_FIELD(PlateHoldSeconds),
    VN_FIELD(bCrumblingPath),
    VN_FIELD(CrumbleLength),
    VN_FIELD(CrumbleTile),
    VN_FIELD(CrumbleDelayMax),
    VN_FIELD(CrumbleDelayMin),
    VN_FIELD(CrumbleBackSeconds),
    VN_FIELD(bLowRift),
    VN_FIELD(RiftLength),
    VN_FIELD(RiftBarsMax),
    VN_FIELD(RiftClearance),
    VN_FIELD(RiftBarHeight),
    VN_FIELD(RiftDamage),
    VN_FIELD(bSpinningBar),
    VN_FIELD(SpinLength),
    VN_FIELD(SpinBarsMax),
    VN_FIELD(SpinPeriodMax),
    VN_FIELD(SpinPeriodMin),
    VN_FIELD(SpinLowHeight),
    VN_FIELD(SpinHighHeight),
    VN_FIELD(SpinDamage),
    VN_FIELD(SpinKnockback),
    VN_FIELD(bVerticalShaft),
    VN_FIELD(ShaftDepthMin),
    VN_FIELD(ShaftDepthMax),
    VN_FIELD(ShaftLength),
    VN_FIELD(ShaftStepMax),
    VN_FIELD(ShaftLedgeSize),
    VN_FIELD(bCollapseWave),
    VN_FIELD(WaveSpeed),
    VN_FIELD(WaveStartDelay),
    VN_FIELD(TargetTripMinutes),
    VN_FIELD(RunPace),
    VN_FIELD(GapSeconds),
    VN_FIELD(StepSeconds),
    VN_FIELD(PillarsSeconds),
    VN_FIELD(StonesSeconds),
    VN_FIELD(BladesSeconds),
    VN_FIELD(PlatesSeconds),
    VN_FIELD(CrumbleSeconds),
    VN_FIELD(RiftSeconds),
    VN_FIELD(SpinSeconds),
    VN_FIELD(ShaftDownSeconds),
    VN_FIELD(ShaftUpSeconds),
    VN_FIELD(bEdgeHighlights),
    VN_FIELD(FloorGlow),
    VN_FIELD(EdgeGlow),
    VN_FIELD(bObstacleTelemetry),
    VN_FIELD(PreviewLength))

namespace
{
bool IsSwitchedOff(const UVNGenerationSettings& Settings, EVNModule Module)
{
    switch (Module)
    {
    case EVNModule::CrumblingPath: return !Settings.bCrumblingPath;
    case EVNModule::LowRift: return !Settings.bLowRift;
    case EVNModule::SpinningBar: return !Settings.bSpinningBar;
    case EVNModule::ShaftDown:
    case EVNModule::ShaftUp: return !Settings.bVerticalShaft;
    default: return false;
    }
}

// A parameter and the setting of the same name; the recipes are copied on their own.
struct FParamLink
{
    const FProperty* Param = nullptr;
    const FProperty* Setting = nullptr;
};

// Both field tables walked by name, once: a parameter added later finds its setting here.
const std::vector<FParamLink>& ParamLinks()
{
    static const std::vector<FParamLink> Links = [] {
        std::vector<FParamLink> Made;
        const UClass* Settings = UVNGenerationSettings::StaticClass();
        for (const FProperty& Param : FVNGenerationParams::StaticStruct().GetProperties())
        {
            if (Param.GetName() == "Recipes")
            {
                continue;
            }
            const FProperty* Setting = Settings->FindProperty(Param.GetName());
            VN_CHECKF(Setting && Setting->GetKind() == Param.GetKind(),
                      "The generation parameter %s has no setting of its type", Param.GetName().c_str());
            Made.push_back(FParamLink{&Param, Setting});
        }
        return Made;
    }();
    return Links;
}
} // namespace

FVNGenerationParams UVNGenerationSettings::MakeGenerationParams() const
{
    FVNGenerationParams Params;
    const UObject* Self = this;
    for (const FParamLink& Link : ParamLinks())
    {
        Link.Param->CopyValue(Link.Param->ContainerPtrToValuePtr(&Params), Link.Setting->ContainerPtrToValuePtr(Self));
    }
    Params.Recipes = Recipes;
    for (FVNCorridorRecipe& Recipe : Params.Recipes)
    {
        for (FVNModuleChoice& Choice : Recipe.Modules)
        {
            if (IsSwitchedOff(*this, Choice.Module))
            {
                Choice.Weight = 0.0f;
            }
        }
    }
    return Params;
}
