// Small enumerations and parameter structs shared by worlds, actors and
// components.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Name.h"

#include <string>

class AActor;
class APawn;

enum class ENetMode : uint8
{
    Standalone,
    DedicatedServer,
    ListenServer,
    Client,
};

const char* LexToString(ENetMode Mode);

enum class ENetRole : uint8
{
    None,
    SimulatedProxy,
    AutonomousProxy,
    Authority,
};

enum class EEndPlayReason : uint8
{
    Destroyed,
    LevelTransition,
    EndPlayInEditor,
    RemovedFromWorld,
    Quit,
};

enum class ESpawnActorCollisionHandlingMethod : uint8
{
    Undefined,
    AlwaysSpawn,
    AdjustIfPossibleButAlwaysSpawn,
    AdjustIfPossibleButDontSpawnIfColliding,
    DontSpawnIfColliding,
};

struct FActorSpawnParameters
{
    FName Name;
    AActor* Owner = nullptr;
    APawn* Instigator = nullptr;
    ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined;
    // Construction waits for FinishSpawning (the caller sets fields first).
    bool bDeferConstruction = false;
    // Extra object flags (RF_Transient ...).
    uint32 ObjectFlags = 0;
};

// How a component keeps its place when attached.
enum class EAttachmentRule : uint8
{
    KeepRelative,
    KeepWorld,
    SnapToTarget,
};

struct FAttachmentTransformRules
{
    EAttachmentRule Rule = EAttachmentRule::KeepRelative;

    static const FAttachmentTransformRules KeepRelativeTransform;
    static const FAttachmentTransformRules KeepWorldTransform;
    static const FAttachmentTransformRules SnapToTargetNotIncludingScale;
};
