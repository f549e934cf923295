// A client's copy of its server's overrides, kept by the client world's game
// state. The settings default objects are shared by every world of the process,
// so the copy is made only when neither this game state has authority nor any
// server or standalone world shares the process; and a client that copied puts
// the process's own project values back when its play ends, unless such a world
// has appeared meanwhile. Game thread only.
#pragma once
#include "Vorna/Settings/VNSettingOverrides.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

class UWorld;

class FVNClientSettingsCopy
{
public:
    FVNClientSettingsCopy();
    explicit FVNClientSettingsCopy(FVNOverrideLayer& InLayer) : Layer(&InLayer) {}

    // Makes this process's overrides equal the server's list and lets World's
    // characters and gateways pick up the change. The changed keys, in the order
    // they moved; nullopt when this process must not copy.
    std::optional<std::vector<std::string>> ApplyServerList(UWorld* World, bool bHasAuthority,
                                                            std::span<const FVNSettingOverride> ServerList);

    // At the end of play: true when the project values were put back.
    bool RestoreAtEndOfPlay();

    bool HasCopied() const { return bCopied; }

private:
    FVNOverrideLayer* Layer;
    bool bCopied = false;
};
