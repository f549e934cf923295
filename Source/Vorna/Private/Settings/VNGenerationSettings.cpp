/*
 * Builds the parameter set for the generator from the settings: the plain values are copied, then
 * the recipes, and then the modules that are switched off lose their weight in the copy. The
 * settings themselves stay as they were.
 */
#include "Vorna/Settings/VNGenerationSettings.h"

VN_IMPLEMENT_CLASS(UVNGenerationSettings, VN_GENERATION_SETTING_FIELDS)

namespace
{
// Maps a module to the switch that governs it. The switches say "on", so each is negated here.
bool IsSwitchedOff(const UVNGenerationSettings& Settings, EVNModule Module)
{
    switch (Module)
    {
    case EVNModule::CrumblingPath: return !Settings.bCrumblingPath;
    case EVNModule::LowRift: return !Settings.bLowRift;
    case EVNModule::SpinningBar: return !Settings.bSpinningBar;
    // Both directions of the shaft share one switch, so they can't be turned off separately.
    case EVNModule::ShaftDown:
    case EVNModule::ShaftUp: return !Settings.bVerticalShaft;
    // A module with no switch of its own counts as on. A new switch has no effect on the recipes
    // until its module has a case here.
    default: return false;
    }
}
} // namespace

// Returns a fresh set by value, so a later change to the settings doesn't reach a set already
// handed out.
FVNGenerationParams UVNGenerationSettings::MakeGenerationParams() const
{
    FVNGenerationParams Params;
    VN_GENERATION_COPY_PARAMS
    Params.Recipes = Recipes;
    // Walks the copy in Params and not the settings' own Recipes: the configured weights survive,
    // and turning a switch back on brings them back at the next call.
    for (FVNCorridorRecipe& Recipe : Params.Recipes)
    {
        for (FVNModuleChoice& Choice : Recipe.Modules)
        {
            if (IsSwitchedOff(*this, Choice.Module))
            {
                // The entry stays in its list at weight 0 and isn't erased, so the loop can go on
                // safely and the other choices keep their places and weights.
                Choice.Weight = 0.0f;
            }
        }
    }
    return Params;
}
