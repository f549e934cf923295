/*
 * Sends finished obstacle runs to the player service, or appends them to a local file when that
 * can't be done. SendRuns decides: without a usable service it writes the file at once, otherwise
 * it posts the batch and leaves the outcome to OnRunsAnswer, which falls back to the same file.
 * Both routes use RunToJson, so a run has the same members in either place. A run is lost only if
 * the file can't be written, which is logged, or if no answer callback comes.
 */
#include "Vorna/Persistence/VNTelemetry.h"

#include "Vorna/Persistence/VNHttpPlayerStore.h"
#include "Vorna/Persistence/VNPlayerStoreChoice.h"

#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Http/HttpManager.h"
#include "Http/HttpUrl.h"

#include "Core/Clock.h"
#include "Core/CommandLine.h"
#include "Core/FileHelper.h"
#include "Core/Format.h"
#include "Core/Paths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Vorna::Telemetry
{
namespace
{
// The shortest text that gives the float back, held as the double of that text, so 1.1f is
// written 1.1 rather than 1.100000023841858. Non-finite values have no JSON number: null.
FJson FloatNumber(float Value)
{
    if (!std::isfinite(Value))
    {
        return nullptr;
    }
    char Text[32];
    // One byte of the buffer is held back because to_chars doesn't write the terminating zero that
    // strtod needs below.
    const auto [End, Error] = std::to_chars(Text, Text + sizeof(Text) - 1, Value);
    if (Error != std::errc())
    {
        return static_cast<double>(Value);
    }
    *End = '\0';
    return std::strtod(Text, nullptr);
}

// A single '/' between the parts, none after a folder that ends in a separator already.
std::string JoinPart(const std::string& Folder, const std::string& Part)
{
    if (Folder.empty() || Folder.back() == '/' || Folder.back() == '\\')
    {
        return Folder + Part;
    }
    return Folder + "/" + Part;
}

// Only status 200 counts as delivered. Any other answer, even another success code such as 201,
// sends the runs to the file, as does no answer at all.
void OnRunsAnswer(const std::vector<FVNObstacleRun>& Runs, const FHttpResponse& Response)
{
    if (Response.Status == 200)
    {
        VN_LOG(LogVornaTelemetry, Log, "%d obstacle runs sent to the player service", static_cast<int32>(Runs.size()));
        return;
    }
    AppendRunsToFile(Runs, Response.HasAnswer() ? VNPrintf("the player service answered HTTP %d", Response.Status)
                                                : std::string("the player service didn't answer"));
}
} // namespace

FJson RunToJson(const FVNObstacleRun& Run)
{
    FJson Object = FJson::object();
    Object["zone"] = Run.Zone;
    Object["tripId"] = Run.TripId;
    Object["playerId"] = Run.PlayerId;
    Object["obstacle"] = Run.Obstacle;
    Object["piece"] = Run.Piece;
    Object["seed"] = Run.Seed;
    Object["difficulty"] = FloatNumber(Run.Difficulty);
    Object["partySize"] = Run.PartySize;
    Object["standardSeconds"] = FloatNumber(Run.StandardSeconds);
    Object["cleared"] = Run.bCleared;
    // A run that wasn't cleared has no "clearSeconds" from here, so a reader must expect the key
    // to be absent.
    if (Run.bCleared)
    {
        Object["clearSeconds"] = FloatNumber(Run.ClearSeconds);
    }
    Object["fails"] = Run.Fails;
    Object["deaths"] = Run.Deaths;
    Object["wallDrops"] = Run.WallDrops;
    for (const auto& [Name, Value] : Run.Extra)
    {
        // A measure named like a fixed key would replace it: the fixed key stays.
        if (!Object.contains(Name))
        {
            Object[Name] = FloatNumber(Value);
        }
    }
    return Object;
}

std::string JsonText(const FJson& Object)
{
    return VNJson::DumpCondensed(Object);
}

// Wraps the batch in an object, {"runs":[...]}, whereas the file holds bare runs, one to a line.
std::string RunsToJson(const std::vector<FVNObstacleRun>& Runs)
{
    FJson List = FJson::array();
    for (const FVNObstacleRun& Run : Runs)
    {
        List.push_back(RunToJson(Run));
    }
    FJson Batch = FJson::object();
    Batch["runs"] = std::move(List);
    return JsonText(Batch);
}

// Worked out anew on each call, so the UTC date in the name follows the clock and a long-running
// process moves on to a new file. With the configured folder "data" the result starts with
// "data/telemetry/obstacle_runs-"; without one, "Players" under the saved folder takes its place.
std::string TelemetryFilePath()
{
    std::string Folder = ConfiguredRecordFolder(FCommandLine::Get());
    if (Folder.empty())
    {
        Folder = JoinPart(FPaths::ProjectSavedDir(), "Players");
    }
    return JoinPart(JoinPart(Folder, "telemetry"), "obstacle_runs-" + FDateTime::UtcNow().ToDateStamp() + ".jsonl");
}

// The lines are joined first and appended in a single call, each run ending in its own line feed
// so that the next batch starts on a new line. Reason only explains in the log why the file was
// used.
bool AppendRunsToFile(const std::vector<FVNObstacleRun>& Runs, const std::string& Reason)
{
    std::string Text;
    for (const FVNObstacleRun& Run : Runs)
    {
        Text += JsonText(RunToJson(Run));
        Text += '\n';
    }
    const std::string Path = TelemetryFilePath();
    std::string Error;
    if (!FFileHelper::AppendStringToFile(Text, Path, Error))
    {
        VN_LOG(LogVornaTelemetry, Warning, "Couldn't keep %d obstacle runs (%s): %s", static_cast<int32>(Runs.size()),
               Reason.c_str(), Error.c_str());
        return false;
    }
    VN_LOG(LogVornaTelemetry, Log, "%d obstacle runs kept in %s (%s)", static_cast<int32>(Runs.size()), Path.c_str(),
           Reason.c_str());
    return true;
}

void SendRuns(const std::vector<FVNObstacleRun>& Runs)
{
    if (Runs.empty())
    {
        return;
    }
    const FVNStoreChoice Choice = ResolvePlayerStore(FCommandLine::Get());
    const std::string Token = UVNHttpPlayerStore::TokenFromEnvironment();
    // The class pointer is tested first because the next condition calls through it. A missing
    // address or token leads to the file too, since the request below needs both.
    if (!Choice.Class || !Choice.Class->IsChildOf(UVNHttpPlayerStore::StaticClass()) || Choice.ServiceUrl.empty() ||
        Token.empty())
    {
        AppendRunsToFile(Runs, "players aren't kept by the player service");
        return;
    }
    FHttpRequest Request;
    Request.Verb = EHttpVerb::Post;
    Request.Url = VNHttp::JoinPath(Choice.ServiceUrl, "obstacle-runs");
    Request.SetHeader("Authorization", "Bearer " + Token);
    Request.SetHeader("Content-Type", "application/json");
    Request.Body = RunsToJson(Runs);
    const float Timeout = GetDefault<UVNOnlineSettings>()->RequestTimeout;
    // The timeout is at least half a second: 0.2 becomes 0.5. A NaN setting fails the comparison
    // and becomes 0.5 as well.
    Request.TimeoutSeconds = Timeout >= 0.5f ? Timeout : 0.5f;
    // The lambda holds its own copy of the runs, because the answer may come after SendRuns has
    // returned and the caller's vector is gone. OnRunsAnswer needs them for the file.
    FHttpManager::Get().ProcessRequest(std::move(Request), [Runs](const FHttpResponse& Response) {
        OnRunsAnswer(Runs, Response);
    });
}
} // namespace Vorna::Telemetry
