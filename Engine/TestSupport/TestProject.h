// The project a test program runs against: the folder VORNA_PROJECT_DIR names
// (the engine's own test project under Engine/TestSupport/TestProject for
// engine tests, the game's folder for the game's tests). Test programs start
// with its engine ini loaded, as the game is after pre-init, so the default
// maps and each map's game mode come from it.
#pragma once
#include <string>

namespace VNTestProject
{
// The engine test project's maps: an empty title map and a field with one player start.
inline const std::string TitleMap = "TestTitle";
inline const std::string FieldMap = "TestField";

// Loads (again) the project's Config/DefaultEngine.ini into the config cache, dropping what was
// there. Tests that reset or reload the cache call this when they end.
void LoadEngineIni();
} // namespace VNTestProject
