// What the engine announces when a join, a connection or a travel fails, and
// the small event type that carries it. Listeners add a callable and keep
// the handle to remove it; one that may outlive its owner must check its
// owner itself. Broadcasting works on a copy of the list, so a listener may
// add or remove listeners while it runs. Game thread only.
#pragma once
#include "Core/CoreTypes.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class UNetDriver;
class UWorld;

enum class ENetworkFailure : uint8
{
    ConnectionLost,
    ConnectionTimeout,
    FailureReceived,
    OutdatedClient,
    OutdatedServer,
    // The join itself failed: the server could not be reached or would not take us.
    PendingConnectionFailure,
};

enum class ETravelFailure : uint8
{
    NoLevel,
    LoadMapFailure,
    InvalidURL,
    TravelFailure,
    ClientTravelFailure,
};

template <class... TArgs>
class TEngineEvent
{
public:
    using FCallback = std::function<void(TArgs...)>;

    // A handle above 0.
    uint64 Add(FCallback Callback)
    {
        const uint64 Handle = NextHandle++;
        Listeners.emplace_back(Handle, std::move(Callback));
        return Handle;
    }
    void Remove(uint64 Handle)
    {
        std::erase_if(Listeners, [Handle](const auto& Entry) { return Entry.first == Handle; });
    }
    void Broadcast(TArgs... Args) const
    {
        const auto Copy = Listeners;
        for (const auto& Entry : Copy)
        {
            Entry.second(Args...);
        }
    }
    int32 Num() const { return static_cast<int32>(Listeners.size()); }

private:
    std::vector<std::pair<uint64, FCallback>> Listeners;
    uint64 NextHandle = 1;
};

using FNetworkFailureEvent = TEngineEvent<UWorld*, UNetDriver*, ENetworkFailure, const std::string&>;
using FTravelFailureEvent = TEngineEvent<UWorld*, ETravelFailure, const std::string&>;
