// UGameInstance: what lives as long as one running game — from start-up to
// exit, across map changes. It owns the game-instance subsystems (made at Init
// in class registration order, deinitialised in reverse at Shutdown) and knows
// its current world.
#pragma once
#include "World/Subsystems.h"

#include "Object/Object.h"

#include <vector>

class UWorld;

class UGameInstance : public UObject
{
    VN_CLASS(UGameInstance, UObject)
public:
    virtual void Init();
    virtual void Shutdown();
    bool IsInitialized() const { return bInitialized; }

    template <class T>
    T* GetSubsystem() const
    {
        for (UGameInstanceSubsystem* Subsystem : Subsystems)
        {
            if (T* Typed = Cast<T>(Subsystem))
            {
                return Typed;
            }
        }
        return nullptr;
    }

    UWorld* GetWorld() const override { return World; }
    void SetWorld(UWorld* InWorld) { World = InWorld; }

private:
    std::vector<UGameInstanceSubsystem*> Subsystems;
    UWorld* World = nullptr;
    bool bInitialized = false;
};
