// UVNOnlineSettings: what ties a game process to the world outside it — the
// zone it serves, saving and restoring players' records, the player store,
// the account and player services' addresses, request time-outs and retries,
// and whether a server requires sign-in. Loaded from the game ini only (no
// admin changes). Two values let the command line win over the settings; the zone
// takes the map's own option first.
#pragma once
#include "Object/DeveloperSettings.h"
#include "Object/SoftPath.h"

#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Vorna/Settings/VNSettingDeclare.h"

#include <string>
#include <string_view>

// The fields of UVNOnlineSettings in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_ONLINE_SETTINGS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                         \
    FIELD(FName, ZoneId)                                                                                               \
    FIELD(bool, bSavePlayers, true)                                                                                    \
    FIELD(bool, bRestorePosition, false)                                                                               \
    FIELD(float, SaveEverySeconds, 0)                                                                                  \
    FIELD(FSoftClassPath, PlayerStoreClass)                                                                            \
    FIELD(std::string, PlayerStoreFolder)                                                                              \
    FIELD(std::string, PlayerServiceUrl)                                                                               \
    FIELD(float, RetrySeconds, 0)                                                                                      \
    FIELD(float, RequestTimeout, 0)                                                                                    \
    FIELD(std::string, AccountServiceUrl)                                                                              \
    FIELD(bool, bAccountsOnServer, true)

class UVNOnlineSettings : public UDeveloperSettings
{
    VN_CLASS(UVNOnlineSettings, UDeveloperSettings)
public:
    VN_SETTING_MEMBERS(VN_ONLINE_SETTINGS)

    // The account service's base address: the command line's "AccountServiceUrl=" when it
    // is given, else AccountServiceUrl; blanks round it and every trailing '/' removed.
    static std::string GetAccountServiceUrl();
    // The zone a world serves: the "Zone" option its game mode was given at InitGame
    // ("Overworld?Zone=North"), else the process command line's "Zone=", else ZoneId when
    // set, else the short name of WorldContext's map, else none. Empty values don't count.
    static FName GetZone(const UObject* WorldContext);
    // The same for a world whose map is MapName (empty: no world) opened with Options. A
    // play-in-editor prefix ("UEDPIE_0_") and any folder or object part of the name are dropped.
    static FName GetZoneForMap(std::string_view MapName, const std::string& Options = std::string());
};
