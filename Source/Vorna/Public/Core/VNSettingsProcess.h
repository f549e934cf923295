// Everything about settings that a whole process shares: every world of the
// process reads the same settings default objects, so the remembered project
// values, the admin lock-outs, the listeners that re-read settings and the
// authoritative-world query live once per process, here. The free functions of
// the override layer, the admin login and the refresh hooks work on Get().
// Tests may build their own parts (an FVNOverrideLayer, FVNAdminLockouts) to
// start clean. Game thread only.
#pragma once
#include "Core/VNAdminLogin.h"
#include "Core/VNSettingOverrides.h"
#include "Core/VNSettingsRefresh.h"

struct FVNSettingsProcess
{
    FVNOverrideLayer Overrides;
    FVNAdminLockouts AdminLockouts;
    FVNSettingsListeners Listeners;
    FVNAuthoritativeWorldQuery AuthoritativeWorldQuery;

    // Created on first use, kept until the process ends.
    static FVNSettingsProcess& Get();
};
