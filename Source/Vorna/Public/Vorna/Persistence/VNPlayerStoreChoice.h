// Which player store a process uses and how it is set up: the online settings,
// overridden by the command line's "PlayerStore=" (Http or Json),
// "PlayerServiceUrl=" and "PlayerStoreDir=". Resolved afresh by each caller
// (the persistence subsystem once, telemetry at every batch); the store made
// belongs to the outer given.
#pragma once
#include <string>

class UClass;
class UObject;
class UVNPlayerStore;

struct FVNStoreChoice
{
    UClass* Class = nullptr;
    // The player service's address, and the records' folder (empty: Saved/Players).
    std::string ServiceUrl;
    std::string Folder;
};

FVNStoreChoice ResolvePlayerStore(const std::string& CommandLine);

// A new store of the resolved class, configured: the file store's folder; the service store's
// address, token (PLAYER_SERVICE_TOKEN), time-out and its backup file store in the same folder.
UVNPlayerStore* MakeStore(UObject* Outer, const std::string& CommandLine);

// The file store's folder as configured, trailing separators kept: "" means Saved/Players.
std::string ConfiguredRecordFolder(const std::string& CommandLine);
