// The network version a client and a server compare in their handshake. A
// module may bind two hooks before the first connection: one that gives the
// local version, one that decides whether a remote version is compatible. The
// local version is computed once, at the first request, and then kept.
#pragma once
#include "Core/CoreTypes.h"

#include <functional>

struct FNetworkVersion
{
    using FLocalVersionHook = std::function<uint32()>;
    using FCompatibleHook = std::function<bool(uint32 LocalVersion, uint32 RemoteVersion)>;

    // The engine's own version when no hook is bound.
    static constexpr uint32 EngineNetworkVersion = 1;

    static void SetLocalNetworkVersionOverride(FLocalVersionHook Hook);
    static void SetNetworkCompatibilityOverride(FCompatibleHook Hook);
    static bool HasLocalNetworkVersionOverride();
    static bool HasNetworkCompatibilityOverride();

    static uint32 GetLocalNetworkVersion();
    // Without a hook, versions are compatible when equal.
    static bool IsNetworkCompatible(uint32 LocalVersion, uint32 RemoteVersion);

    // Tests only: forget the hooks and the kept version.
    static void ResetForTests();
};
