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
#include "Vorna/Settings/VNGenerationFields.h"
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

    // The keys and their order: VNGenerationFields.h.
    VN_GENERATION_SETTING_MEMBERS
};
