/*
 * Empties the config cache, then fills its engine ini from the project's DefaultEngine.ini.
 */
#include "TestProject.h"

#include "Core/ConfigCache.h"
#include "Core/Paths.h"

void VNTestProject::LoadEngineIni()
{
    FConfigCache::Reset();
    FConfigCache::EngineIni().LoadFile(FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultEngine.ini"));
}
