/*
 * Keeps each player's record in a JSON file named after the player's id. ReadRecordFile and
 * WriteRecordFile do the work and both get their path from RecordFilePath, which refuses ids that
 * can't be file names. Load and Save wrap them in the callback form of a player store and answer
 * before they return. Reading keeps a missing file apart from an unreadable one, so that a damaged
 * record isn't treated as a new player.
 */
#include "Vorna/Persistence/VNJsonPlayerStore.h"

#include "Vorna/Persistence/VNPlayerIds.h"
#include "Vorna/Persistence/VNRecordJson.h"
#include "VNTextFileForm.h"

#include "Vorna/Settings/VornaLog.h"

#include "Object/Reflection.h"

#include "Core/FileHelper.h"
#include "Core/Paths.h"

#include "Core/Format.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

VN_IMPLEMENT_CLASS(UVNJsonPlayerStore,
    VN_FIELD(Folder))

namespace
{
enum class EFileState
{
    Missing,
    Present,
    Unknown, // stat failed for another reason than "no such file": never a new player
};

EFileState StatFile(const std::string& Path)
{
    struct stat Info{};
    if (stat(Path.c_str(), &Info) == 0)
    {
        return EFileState::Present;
    }
    // Only ENOENT counts as missing; a folder that may not be searched gives EACCES, for instance,
    // and so Unknown.
    return errno == ENOENT ? EFileState::Missing : EFileState::Unknown;
}

void WarnRefusedId(const std::string& Id)
{
    VN_LOG(LogVornaPlayers, Warning, "Refused the player id \"%s\": it can't name a record file",
           Vorna::PlayerIds::ForLog(Id).c_str());
}
} // namespace

std::string UVNJsonPlayerStore::GetFolder() const
{
    std::string Chosen = Folder.empty() ? FPaths::Combine(FPaths::ProjectSavedDir(), "Players") : Folder;
    // Trailing separators go, so "saves//" becomes "saves"; the size test keeps a lone "/" from
    // becoming empty.
    while (Chosen.size() > 1 && (Chosen.back() == '/' || Chosen.back() == '\\'))
    {
        Chosen.pop_back();
    }
    return Chosen;
}

std::string UVNJsonPlayerStore::RecordFilePath(const std::string& Id) const
{
    if (!Vorna::PlayerIds::IsUsableAsFileName(Id))
    {
        // An empty path stands for a refused id, so callers must test for it before touching the
        // disk.
        return std::string();
    }
    return FPaths::Combine(GetFolder(), Id + ".json");
}

EVNLoadResult UVNJsonPlayerStore::ReadRecordFile(const std::string& Id, FVNPlayerRecord& Out) const
{
    const std::string Path = RecordFilePath(Id);
    if (Path.empty())
    {
        WarnRefusedId(Id);
        return EVNLoadResult::Failed;
    }
    const EFileState State = StatFile(Path);
    if (State == EFileState::Missing)
    {
        return EVNLoadResult::New;
    }
    std::string Text;
    std::string Error;
    FVNPlayerRecord Record;
    if (State == EFileState::Unknown)
    {
        // errno is still the one stat set in StatFile; a call placed in between could overwrite
        // it.
        Error = VNPrintf("Couldn't read %s: %s", Path.c_str(), std::strerror(errno));
    }
    else if (FFileHelper::LoadFileToString(Path, Text, Error, Vorna::RecordJson::MaxTextBytes) &&
             !Vorna::RecordJson::FromText(Text, Record, Error))
    {
        Error = VNPrintf("Couldn't read %s: %s", Path.c_str(), Error.c_str());
    }
    // A non-empty Error is what marks a failed read, whichever step it came from.
    if (!Error.empty())
    {
        VN_LOG(LogVornaPlayers, Warning, "%s; not saving %s until it can be read", Error.c_str(),
               Vorna::PlayerIds::ForLog(Id).c_str());
        return EVNLoadResult::Failed;
    }
    // The file name decides the id, even if the text inside holds another. Out is written on
    // success alone, so a failed read leaves the caller's record as it was.
    Record.PlayerId = Id;
    Out = std::move(Record);
    return EVNLoadResult::Found;
}

bool UVNJsonPlayerStore::CheckWritable(std::string& OutError) const
{
    // A name no player id can take (ids never start with a dot).
    const std::string Probe = FPaths::Combine(GetFolder(), ".write-check");
    // Tries a real write, which also catches causes that permissions don't show, such as a full
    // disk.
    if (!FFileHelper::SaveStringToFile("{}", Probe, OutError))
    {
        return false;
    }
    FFileHelper::DeleteFile(Probe);
    return true;
}

bool UVNJsonPlayerStore::WriteRecordFile(const FVNPlayerRecord& Record, std::string& OutError) const
{
    if (Record.PlayerId.empty())
    {
        OutError = "the record names no player";
        return false;
    }
    const std::string Path = RecordFilePath(Record.PlayerId);
    if (Path.empty())
    {
        WarnRefusedId(Record.PlayerId);
        OutError = "the player id can't name a record file";
        return false;
    }
    std::string Text;
    // The text is made before the file is touched, so a record that can't be converted leaves the
    // existing file alone.
    return Vorna::RecordJson::ToText(Record, Text, OutError) &&
           FFileHelper::SaveStringToFile(Vorna::TextFileForm::Encode(Text), Path, OutError);
}

bool UVNJsonPlayerStore::WriteRecordFile(const FVNPlayerRecord& Record) const
{
    std::string Error;
    return WriteRecordFile(Record, Error);
}

void UVNJsonPlayerStore::Load(const std::string& PlayerId, FVNOnLoaded OnLoaded)
{
    OnLoaded = OrNothing(std::move(OnLoaded));
    FVNPlayerRecord Record;
    const EVNLoadResult Result = ReadRecordFile(PlayerId, Record);
    OnLoaded(Result, Result == EVNLoadResult::Found ? Record : FVNPlayerRecord());
}

void UVNJsonPlayerStore::Save(const FVNPlayerRecord& Record, FVNOnSaved OnSaved)
{
    OnSaved = OrNothing(std::move(OnSaved));
    std::string Error;
    // The result goes to the caller, which keeps the record for another try when it is false.
    const bool bKept = WriteRecordFile(Record, Error);
    if (!bKept)
    {
        VN_LOG(LogVornaPlayers, Warning, "Saving %s failed (%s): kept, will retry",
               Vorna::PlayerIds::ForLog(Record.PlayerId).c_str(), Error.c_str());
    }
    OnSaved(bKept);
}

std::string UVNJsonPlayerStore::Describe() const
{
    return "files in " + GetFolder();
}
