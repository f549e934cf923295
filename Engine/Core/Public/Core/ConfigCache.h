// The process's loaded ini files: the game ini (Config/DefaultGame.ini), the
// engine ini (Config/DefaultEngine.ini) and the player's game user settings
// ini under Saved. Loaded once at engine pre-init; nothing writes the game or
// engine ini at run time.
#pragma once
#include "Core/ConfigFile.h"

#include <string>

struct FConfigCache
{
    static FConfigFile& GameIni();
    static FConfigFile& EngineIni();
    static FConfigFile& GameUserSettingsIni();
    static std::string GameUserSettingsPath();

    // Reads the files from the project's Config and Saved folders. A missing or empty game or
    // engine ini, or anything but a file in a file's place, is a warning.
    static void LoadAll();
    // Tests: forget everything loaded.
    static void Reset();
};
