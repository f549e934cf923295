// The process's one settings context.
#include "Core/VNSettingsProcess.h"

FVNSettingsProcess& FVNSettingsProcess::Get()
{
    static FVNSettingsProcess Process;
    return Process;
}
