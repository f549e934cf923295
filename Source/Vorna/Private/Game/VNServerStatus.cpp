/*
 * Builds a small JSON status text, writes it to a file and reads from the command line how often
 * to do so. The three functions share no state; the caller passes the text on and does the timing.
 */
#include "Vorna/Game/VNServerStatus.h"

#include "Core/FileHelper.h"
#include "Core/Format.h"
#include "Core/Parse.h"

std::string MakeServerStatusText(int32 Players, int32 MaxPlayers, int64 UpdatedUnixSeconds)
{
    return VNPrintf("{\"players\": %d, \"max\": %d, \"updated\": %lld}", Players, MaxPlayers,
                    static_cast<long long>(UpdatedUnixSeconds));
}

bool WriteServerStatusFile(const std::string& Path, const std::string& Text, std::string& OutError)
{
    // The text goes to a side file first, and a failed save skips the move, leaving the file at
    // Path as it was.
    const std::string Part = Path + ".part";
    return FFileHelper::SaveStringToFile(Text, Part, OutError) && FFileHelper::MoveFile(Part, Path, OutError);
}

float ReadServerStatusPeriod(std::string_view CommandLine, std::string& OutWarning)
{
    using namespace Vorna::ServerStatus;
    OutWarning.clear();
    std::string Text;
    if (!FParse::Value(CommandLine, "StatusFileSeconds=", Text))
    {
        return DefaultPeriodSeconds;
    }
    float Seconds = 0.0f;
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // Both bounds are allowed.
    if (!FParse::Value(CommandLine, "StatusFileSeconds=", Seconds) ||
        !(Seconds >= MinPeriodSeconds && Seconds <= MaxPeriodSeconds))
    {
        OutWarning = VNPrintf("-StatusFileSeconds=%s is not between %g and %g: writing every %g s", Text.c_str(),
                              MinPeriodSeconds, MaxPeriodSeconds, DefaultPeriodSeconds);
        return DefaultPeriodSeconds;
    }
    return Seconds;
}
