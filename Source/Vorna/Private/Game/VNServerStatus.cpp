#include "Vorna/Game/VNServerStatus.h"

#include "Core/FileHelper.h"
#include "Core/Format.h"

std::string MakeServerStatusText(int32 Players, int32 MaxPlayers, int64 UpdatedUnixSeconds)
{
    return VNPrintf("{\"players\": %d, \"max\": %d, \"updated\": %lld}", Players, MaxPlayers,
                    static_cast<long long>(UpdatedUnixSeconds));
}

bool WriteServerStatusFile(const std::string& Path, const std::string& Text, std::string& OutError)
{
    const std::string Part = Path + ".part";
    return FFileHelper::SaveStringToFile(Text, Part, OutError) && FFileHelper::MoveFile(Part, Path, OutError);
}
