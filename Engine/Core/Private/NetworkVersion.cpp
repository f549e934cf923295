/*
 * Supplies the local network version and decides whether two versions are compatible, with an
 * optional hook to replace each answer. Without hooks the version is the engine's constant and
 * compatible means equal.
 */
#include "Core/NetworkVersion.h"

#include <optional>

namespace
{
struct FNetworkVersionState
{
    FNetworkVersion::FLocalVersionHook LocalHook;
    FNetworkVersion::FCompatibleHook CompatibleHook;
    std::optional<uint32> CachedLocal;
};

FNetworkVersionState& State()
{
    static FNetworkVersionState Instance;
    return Instance;
}
} // namespace

void FNetworkVersion::SetLocalNetworkVersionOverride(FLocalVersionHook Hook)
{
    // Must happen before the first GetLocalNetworkVersion call: a version already cached is not
    // computed again, even with a new hook.
    State().LocalHook = std::move(Hook);
}

void FNetworkVersion::SetNetworkCompatibilityOverride(FCompatibleHook Hook)
{
    State().CompatibleHook = std::move(Hook);
}

bool FNetworkVersion::HasLocalNetworkVersionOverride()
{
    return static_cast<bool>(State().LocalHook);
}

bool FNetworkVersion::HasNetworkCompatibilityOverride()
{
    return static_cast<bool>(State().CompatibleHook);
}

uint32 FNetworkVersion::GetLocalNetworkVersion()
{
    FNetworkVersionState& S = State();
    if (!S.CachedLocal)
    {
        S.CachedLocal = S.LocalHook ? S.LocalHook() : EngineNetworkVersion;
    }
    return *S.CachedLocal;
}

bool FNetworkVersion::IsNetworkCompatible(uint32 LocalVersion, uint32 RemoteVersion)
{
    const FNetworkVersionState& S = State();
    // Nothing is cached here, so a changed compatibility hook counts from the next call.
    return S.CompatibleHook ? S.CompatibleHook(LocalVersion, RemoteVersion) : LocalVersion == RemoteVersion;
}

void FNetworkVersion::ResetForTests()
{
    // Drops both hooks and the cached version together, so the next query computes it afresh.
    State() = FNetworkVersionState();
}
