// Actors, components and subsystems that record what the world does to them.
#pragma once
#include "World/Actor.h"
#include "World/GameInstance.h"
#include "World/SceneComponent.h"
#include "World/Subsystems.h"
#include "World/World.h"

#include <functional>
#include <string>
#include <vector>

// Everything recorded, in order.
inline std::vector<std::string>& WorldLog()
{
    static std::vector<std::string> Lines;
    return Lines;
}

// The tick schedule's look-ahead calls ("<owner> <stage>") and ticks ("<owner> tick") of
// recording components, kept apart from the world log.
inline std::vector<std::string>& LookAheadLog()
{
    static std::vector<std::string> Lines;
    return Lines;
}

class URecordingComponent : public USceneComponent
{
    VN_CLASS(URecordingComponent, USceneComponent)
public:
    URecordingComponent() { bCanEverTick = true; }
    void InitializeComponent() override { WorldLog().push_back(GetName() + " init"); }
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float) override;
    void PrefetchForTick(int32 Stage) const override;
};

// Counts the times it is told its world transform changed.
class UMoveCountingComponent : public USceneComponent
{
    VN_CLASS(UMoveCountingComponent, USceneComponent)
public:
    void OnTransformUpdated() override { ++MovesHeard; }
    int MovesHeard = 0;
};

class ARecordingActor : public AActor
{
    VN_CLASS(ARecordingActor, AActor)
public:
    ARecordingActor();
    void PostInitializeComponents() override { WorldLog().push_back(GetName() + " post-init"); }
    void BeginPlay() override { WorldLog().push_back(GetName() + " begin"); }
    void Tick(float) override
    {
        WorldLog().push_back(GetName() + " tick");
        if (OnTick)
        {
            OnTick();
        }
    }
    void EndPlay(EEndPlayReason Reason) override;

    URecordingComponent* Body = nullptr;
    // Runs after each of its ticks is logged.
    std::function<void()> OnTick;
    EEndPlayReason LastReason = EEndPlayReason::Quit;
    int32 Health = 0;
};

class AOtherActor : public AActor
{
    VN_CLASS(AOtherActor, AActor)
};

// A box of HalfSize around where it stands, in the world's actor registry unless bListed is off.
class AMarkerActor : public AActor
{
    VN_CLASS(AMarkerActor, AActor)
public:
    AMarkerActor();
    bool GetRegistryBounds(FBox& OutBounds) const override;
    FVector HalfSize = FVector(50.0);
    bool bListed = true;
};

class ABeaconActor : public AMarkerActor
{
    VN_CLASS(ABeaconActor, AMarkerActor)
};

class URecordingTickSubsystem : public UTickableWorldSubsystem
{
    VN_CLASS(URecordingTickSubsystem, UTickableWorldSubsystem)
public:
    void Tick(float) override { WorldLog().push_back("subsystem tick"); }
};

class URecordingInstanceSubsystem : public UGameInstanceSubsystem
{
    VN_CLASS(URecordingInstanceSubsystem, UGameInstanceSubsystem)
public:
    void Initialize() override { WorldLog().push_back("instance subsystem init"); }
    void Deinitialize() override { WorldLog().push_back("instance subsystem deinit"); }
};
