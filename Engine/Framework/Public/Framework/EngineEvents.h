// What the engine announces when a join, a connection or a travel fails, as
// engine delegates: listeners keep the handle and remove themselves with it
// when they go. Game thread only.
#pragma once
#include "Object/MulticastDelegate.h"

#include "Core/CoreTypes.h"

#include <string>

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

using FNetworkFailureEvent = TMulticastDelegate<UWorld*, UNetDriver*, ENetworkFailure, const std::string&>;
using FTravelFailureEvent = TMulticastDelegate<UWorld*, ETravelFailure, const std::string&>;
