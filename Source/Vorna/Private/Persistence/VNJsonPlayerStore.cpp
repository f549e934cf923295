#include "Vorna/Persistence/VNJsonPlayerStore.h"

#include "Vorna/Persistence/VNPlayerIds.h"
#include "Vorna/Persistence/VNRecordJson.h"
#include "VNTextFileForm.h"

#include "Vorna/Settings/VornaLog.h"

#include "Object/Reflection.h"

#include "Core/FileHelper.h"
#include "Core/Paths.h"

#include <cerrno>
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
    if (State == EFileState::Unknown || !FFileHelper::LoadFileToString(Path, Text, Error, Vorna::RecordJson::MaxTextBytes) ||
        !Vorna::RecordJson::FromText(Text, Record, Error))
    {
        VN_LOG(LogVornaPlayers, Warning, "Couldn't read %s", Path.c_str());
        return EVNLoadResult::Failed;
    }
    Record.PlayerId = Id;
    Out = std::move(Record);
    return EVNLoadResult::Found;
}

bool UVNJsonPlayerStore::WriteRecordFile(const FVNPlayerRecord& Record) const
{
    if (Record.PlayerId.empty())
    {
        return false;
    }
    const std::string Path = RecordFilePath(Record.PlayerId);
    if (Path.empty())
    {
        WarnRefusedId(Record.PlayerId);
        return false;
    }
    std::string Text;
    std::string Error;
    if (!Vorna::RecordJson::ToText(Record, Text, Error))
    {
        return false;
    }
    return FFileHelper::SaveStringToFile(Vorna::TextFileForm::Encode(Text), Path, Error);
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
    OnSaved(WriteRecordFile(Record));
}

std::string UVNJsonPlayerStore::Describe() const
{
    return "files in " + GetFolder();
}
