#include "Core/ConfigCache.h"

#include "Core/FileHelper.h"
#include "Core/Log.h"
#include "Core/Paths.h"

namespace
{
struct FConfigCacheState
{
    FConfigFile Game;
    FConfigFile Engine;
    FConfigFile GameUserSettings;
};

FConfigCacheState& State()
{
    static FConfigCacheState Instance;
    return Instance;
}

void LoadIfPresent(FConfigFile& Into, const std::string& Path)
{
    if (!FFileHelper::FileExists(Path))
    {
        VN_LOG(LogConfig, Warning, "No config file at %s: using class defaults", Path.c_str());
        return;
    }
    if (Into.LoadFile(Path))
    {
        VN_LOG(LogConfig, Log, "Loaded %s", Path.c_str());
    }
}
} // namespace

FConfigFile& FConfigCache::GameIni()
{
    return State().Game;
}

FConfigFile& FConfigCache::EngineIni()
{
    return State().Engine;
}

FConfigFile& FConfigCache::GameUserSettingsIni()
{
    return State().GameUserSettings;
}

std::string FConfigCache::GameUserSettingsPath()
{
    return FPaths::Combine(FPaths::Combine(FPaths::ProjectSavedDir(), "Config/Linux"), "GameUserSettings.ini");
}

void FConfigCache::LoadAll()
{
    Reset();
    LoadIfPresent(State().Engine, FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultEngine.ini"));
    LoadIfPresent(State().Game, FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultGame.ini"));
    const std::string UserSettings = GameUserSettingsPath();
    if (FFileHelper::FileExists(UserSettings))
    {
        State().GameUserSettings.LoadFile(UserSettings);
    }
}

void FConfigCache::Reset()
{
    State() = FConfigCacheState();
}
