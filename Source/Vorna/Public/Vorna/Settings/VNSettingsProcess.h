// Everything about settings that a whole process shares. Every world of the
// process reads the same settings default objects, so the remembered project
// values and the admin lock-outs live once per process, here; the free functions
// of the override layer and the admin login work on Get(). Tests build their own
// FVNOverrideLayer or FVNAdminLockouts to start clean. Game thread only.
#pragma once
#include "Vorna/Settings/VNAdminLogin.h"
#include "Vorna/Settings/VNSettingOverrides.h"

struct FVNSettingsProcess
{
    FVNOverrideLayer Overrides;
    FVNAdminLockouts AdminLockouts;

    // Created on first use, kept until the process ends.
    static FVNSettingsProcess& Get();
};
