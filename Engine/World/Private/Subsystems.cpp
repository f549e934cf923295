/*
 * Supplies the default creation rules and owner lookups for world and game instance subsystems.
 */
#include "World/Subsystems.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UWorldSubsystem)
VN_IMPLEMENT_CLASS(UTickableWorldSubsystem)
VN_IMPLEMENT_CLASS(UGameInstanceSubsystem)

bool UWorldSubsystem::ShouldCreateSubsystem(UWorld* World) const
{
    // Without a game world there is no subsystem, unless a subclass overrides this.
    return World && World->IsGameWorld();
}

UWorld* UWorldSubsystem::GetWorld() const
{
    return GetTypedOuter<UWorld>();
}

void UTickableWorldSubsystem::Tick(float)
{
}

bool UGameInstanceSubsystem::ShouldCreateSubsystem(UGameInstance*) const
{
    return true;
}

UGameInstance* UGameInstanceSubsystem::GetGameInstance() const
{
    return GetTypedOuter<UGameInstance>();
}
