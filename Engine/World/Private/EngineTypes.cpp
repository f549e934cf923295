/*
 * Defines the shared attachment rule constants that attach and detach calls take, and gives each
 * net mode a printable name.
 */
#include "World/EngineTypes.h"

const FAttachmentTransformRules FAttachmentTransformRules::KeepRelativeTransform{EAttachmentRule::KeepRelative};
const FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform{EAttachmentRule::KeepWorld};
const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale{EAttachmentRule::SnapToTarget};

const char* LexToString(ENetMode Mode)
{
    switch (Mode)
    {
    case ENetMode::Standalone: return "Standalone";
    case ENetMode::DedicatedServer: return "DedicatedServer";
    case ENetMode::ListenServer: return "ListenServer";
    case ENetMode::Client: return "Client";
    }
    // Reached only by a value that matches none of the cases above.
    return "Unknown";
}
