// The kinds of corridor piece and the recipes that mix them into sections.
// Plain data: the generation settings own the configured recipes, the planner
// works on copies inside FVNGenerationParams.
#pragma once
#include "Core/Color.h"
#include "Core/CoreTypes.h"
#include "Object/Reflection.h"

#include <string>
#include <vector>

// Values are part of the replicated request (OnlyModule) and of telemetry names: never reorder.
VN_ENUM(EVNModule, uint8, Flat, Gap, RampUp, RampDown, StepUp, StepDown, Pillars, Rest, FloatingStones,
    SwingingBlades, PressurePlates, CrumblingPath, LowRift, SpinningBar, ShaftDown, ShaftUp)

namespace Vorna::Corridor
{
inline constexpr uint8 ModuleCount = 16;

// Grey-purple of pieces whose section has no recipe, and of a recipe left untinted.
inline const FLinearColor DefaultTint(0.06f, 0.05f, 0.09f, 1.0f);

// "Gap", "SwingingBlades" ...; also the obstacle names of obstacle-run telemetry.
std::string ModuleName(EVNModule Module);
} // namespace Vorna::Corridor

// One entry of a recipe: a module and its relative chance among the entries that fit.
struct FVNModuleChoice
{
    VN_STRUCT(FVNModuleChoice)
    EVNModule Module = EVNModule::Flat;
    float Weight = 1.0f; // 0 or less: never picked
};

// One kind of section.
struct FVNCorridorRecipe
{
    VN_STRUCT(FVNCorridorRecipe)
    std::string Name;
    float Weight = 1.0f; // chance of a section following it, unless the request gives its own weights
    std::vector<FVNModuleChoice> Modules;
    float CreatureScale = 1.0f;
    FLinearColor Tint = Vorna::Corridor::DefaultTint;
    bool bChaseWave = false;
};
