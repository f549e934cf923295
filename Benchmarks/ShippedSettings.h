// The project's shipped game settings (Config/DefaultGame.ini) loaded into every
// settings class, as the game starts with them; benchmarks then pin what they vary.
#pragma once
#include "Object/DeveloperSettings.h"

#include "Core/ConfigFile.h"
#include "Core/Paths.h"

inline void LoadShippedGameSettings()
{
    FConfigFile Ini;
    if (Ini.LoadFile(FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultGame.ini")))
    {
        VNSettingsLoader::LoadAllDeveloperSettings(Ini);
    }
}
