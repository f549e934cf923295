// The shipped forging settings (read once from the project's DefaultGame.ini) and a
// pattern row of them by id, for the benchmarks that work a real bar.
#pragma once

#include "Vorna/Settings/VNForgingSettings.h"

#include "Object/DeveloperSettings.h"

#include "Core/ConfigFile.h"
#include "Core/Paths.h"

#include <cstdlib>
#include <string>
#include <vector>

// Aborts when the row is missing: a benchmark of a pattern that isn't shipped measures nothing.
inline const FVNForgePattern& ShippedPatternRow(const UVNForgingSettings& Settings, const char* Id)
{
    for (const FVNForgePattern& Pattern : Settings.Patterns)
    {
        if (Pattern.Id == FName(Id))
        {
            return Pattern;
        }
    }
    std::abort();
}

inline UVNForgingSettings& ShippedForging()
{
    static UVNForgingSettings* Settings = [] {
        FConfigFile Ini;
        Ini.LoadFile(FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultGame.ini"));
        UVNForgingSettings* Loaded = NewObject<UVNForgingSettings>();
        std::vector<std::string> Warnings;
        VNSettingsLoader::LoadConfigInto(*Loaded, Loaded->GetSectionName(), Ini, Warnings);
        return Loaded;
    }();
    return *Settings;
}
