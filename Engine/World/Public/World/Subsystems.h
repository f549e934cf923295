// Subsystems: objects made automatically for each world or game instance, one
// per registered class, found by class (GetSubsystem<T>() is null when absent,
// and callers skip their step then). World subsystems may tick after the
// world's actors.
#pragma once
#include "Object/Object.h"

class UWorld;
class UGameInstance;

class UWorldSubsystem : public UObject
{
    VN_CLASS(UWorldSubsystem, UObject)
public:
    // False keeps the subsystem out of this world.
    virtual bool ShouldCreateSubsystem(UWorld* World) const;
    virtual void Initialize() {}
    virtual void Deinitialize() {}
    // After every actor began play.
    virtual void OnWorldBeginPlay() {}
    UWorld* GetWorld() const override;
};

class UTickableWorldSubsystem : public UWorldSubsystem
{
    VN_CLASS(UTickableWorldSubsystem, UWorldSubsystem)
public:
    virtual void Tick(float DeltaSeconds);
};

class UGameInstanceSubsystem : public UObject
{
    VN_CLASS(UGameInstanceSubsystem, UObject)
public:
    virtual bool ShouldCreateSubsystem(UGameInstance* GameInstance) const;
    virtual void Initialize() {}
    virtual void Deinitialize() {}
    UGameInstance* GetGameInstance() const;
};
