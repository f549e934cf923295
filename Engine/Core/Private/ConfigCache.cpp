/*
 * Keeps the game, engine and user settings as three separate config files in one static state,
 * with no merging between them. LoadAll empties all three and then reads each from its own path;
 * until then the accessors give whatever the state holds, at first nothing. The accessors return
 * references into that state, so changes made through them are seen by later callers.
 */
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

// A missing optional layer (the player's own settings) is normal; anything else odd is said.
void LoadLayer(FConfigFile& Into, const std::string& Path, bool bExpected)
{
    const EPathKind Kind = FFileHelper::GetPathKind(Path);
    if (Kind == EPathKind::Nothing)
    {
        if (bExpected)
        {
            VN_LOG(LogConfig, Warning, "No config file at %s: using class defaults", Path.c_str());
        }
        return;
    }
    if (Kind != EPathKind::File)
    {
        VN_LOG(LogConfig, Warning, "%s is %s, not a config file: using class defaults", Path.c_str(),
               FFileHelper::DescribePathKind(Kind));
        return;
    }
    if (!Into.LoadFile(Path))
    {
        // LoadFile has already logged the reason.
        return;
    }
    if (Into.IsEmpty() && bExpected)
    {
        VN_LOG(LogConfig, Warning, "%s holds no settings: using class defaults", Path.c_str());
        return;
    }
    VN_LOG(LogConfig, Log, "Loaded %s", Path.c_str());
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
    LoadLayer(State().Engine, FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultEngine.ini"), true);
    LoadLayer(State().Game, FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultGame.ini"), true);
    // Not expected, so a missing or empty user settings file brings no warning.
    LoadLayer(State().GameUserSettings, GameUserSettingsPath(), false);
}

void FConfigCache::Reset()
{
    // Assigns over the contents, so references from the accessors stay valid, but section pointers
    // taken from the files do not.
    State() = FConfigCacheState();
}
