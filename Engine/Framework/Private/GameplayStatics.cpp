/*
 * Static helpers that reach the running game from any object that can name its world. The
 * world-based calls first resolve their context through GetWorld and then ask that world, so a
 * null context or an object outside a world gives a quiet null, false or no-op. Option lookups
 * need no world and go straight to the URL parser.
 */
#include "Framework/GameplayStatics.h"

#include "Framework/Engine.h"
#include "Framework/PlayerController.h"

#include "World/World.h"

#include "Core/Url.h"

std::string UGameplayStatics::ParseOption(const std::string& Options, const std::string& Key)
{
    return VNUrl::ParseOption(Options, Key);
}

bool UGameplayStatics::HasOption(const std::string& Options, const std::string& Key)
{
    return VNUrl::HasOption(Options, Key);
}

UWorld* UGameplayStatics::GetWorld(const UObject* WorldContext)
{
    return WorldContext ? WorldContext->GetWorld() : nullptr;
}

// The result says whether a world was found, not whether the pause state changed: unpausing a
// running game returns true as well.
bool UGameplayStatics::SetGamePaused(const UObject* WorldContext, bool bPaused)
{
    UWorld* World = GetWorld(WorldContext);
    if (!World)
    {
        return false;
    }
    World->SetPaused(bPaused);
    return true;
}

bool UGameplayStatics::IsGamePaused(const UObject* WorldContext)
{
    const UWorld* World = GetWorld(WorldContext);
    return World && World->IsPaused();
}

AGameModeBase* UGameplayStatics::GetGameMode(const UObject* WorldContext)
{
    UWorld* World = GetWorld(WorldContext);
    return World ? World->GetAuthGameMode() : nullptr;
}

AGameStateBase* UGameplayStatics::GetGameState(const UObject* WorldContext)
{
    UWorld* World = GetWorld(WorldContext);
    return World ? World->GetGameState() : nullptr;
}

UGameInstance* UGameplayStatics::GetGameInstance(const UObject* WorldContext)
{
    UWorld* World = GetWorld(WorldContext);
    return World ? World->GetGameInstance() : nullptr;
}

APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContext, int32 Index)
{
    UWorld* World = GetWorld(WorldContext);
    // With two controllers, 0 and 1 are answered and 2 gives null. Negatives are refused before
    // the cast, which would wrap them to huge values.
    if (!World || Index < 0 || static_cast<size_t>(Index) >= World->GetPlayerControllers().size())
    {
        return nullptr;
    }
    return World->GetPlayerControllers()[static_cast<size_t>(Index)];
}

void UGameplayStatics::OpenLevel(const UObject* WorldContext, const std::string& LevelName, bool, const std::string& Options)
{
    UWorld* World = GetWorld(WorldContext);
    if (!World)
    {
        return;
    }
    std::string URL = LevelName;
    if (!Options.empty())
    {
        // Adds the separator only when the caller left it out: "Arena" with "listen" or "?listen"
        // gives "Arena?listen" both times.
        URL += Options.front() == '?' ? Options : "?" + Options;
    }
    UEngine::Get()->SetClientTravel(World, URL);
}
