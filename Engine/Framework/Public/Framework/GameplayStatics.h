// UGameplayStatics: the engine's helpers for game code.
#pragma once
#include "Object/Object.h"

#include <string>

class AGameModeBase;
class AGameStateBase;
class APlayerController;
class UGameInstance;
class UWorld;

class UGameplayStatics
{
public:
    // "?Key=Value" items; the key ignores case; the first match wins; empty when absent.
    static std::string ParseOption(const std::string& Options, const std::string& Key);
    static bool HasOption(const std::string& Options, const std::string& Key);

    static UWorld* GetWorld(const UObject* WorldContext);
    static AGameModeBase* GetGameMode(const UObject* WorldContext);
    static AGameStateBase* GetGameState(const UObject* WorldContext);
    static UGameInstance* GetGameInstance(const UObject* WorldContext);
    static APlayerController* GetPlayerController(const UObject* WorldContext, int32 Index);

    // Pauses or resumes the context's world (see UWorld::SetPaused); false without a world.
    static bool SetGamePaused(const UObject* WorldContext, bool bPaused);
    static bool IsGamePaused(const UObject* WorldContext);

    // Opens a map (or an address) on a later frame; "listen" in Options makes a listen server.
    static void OpenLevel(const UObject* WorldContext, const std::string& LevelName, bool bAbsolute = true,
                          const std::string& Options = std::string());
};
