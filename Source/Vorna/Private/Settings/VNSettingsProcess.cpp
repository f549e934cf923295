// The process's one settings context.
#include "Vorna/Settings/VNSettingsProcess.h"

FVNSettingsProcess& FVNSettingsProcess::Get()
{
    static FVNSettingsProcess Process;
    return Process;
}
