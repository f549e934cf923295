/*
 * Decides which store class keeps the player records and creates it ready for use.
 * ResolvePlayerStore starts from the settings and lets the command line override the class, the
 * folder and the service address. MakeStore then builds that class and fills in what it needs. A
 * setting that names no usable class falls back to JSON files with a warning.
 */
#include "Vorna/Persistence/VNPlayerStoreChoice.h"

#include "Vorna/Persistence/VNHttpPlayerStore.h"
#include "Vorna/Persistence/VNJsonPlayerStore.h"
#include "Vorna/Persistence/VNPlayerStore.h"

#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Object/Object.h"

#include "Core/Parse.h"
#include "Core/StringUtil.h"
#include "Core/Utf16.h"

#include <algorithm>

namespace
{
// "/Script/Vorna.VNJsonPlayerStore" -> the registered store class, or null. The base class keeps
// nothing: it stands for the abstract store and is no choice.
UClass* FindStoreClass(const std::string& Path)
{
    const size_t Dot = Path.find_last_of('.');
    // A text without a dot is taken whole as the class name, so VNJsonPlayerStore alone works as
    // well as the full path.
    UClass* Class = UClass::FindClass(Dot == std::string::npos ? Path : Path.substr(Dot + 1));
    if (!Class || !Class->IsChildOf(UVNPlayerStore::StaticClass()) || Class->IsAbstract() ||
        Class == UVNPlayerStore::StaticClass())
    {
        return nullptr;
    }
    return Class;
}

std::string ForLog(const std::string& Text)
{
    // Cleaning comes before the cut, so the limit of 256 units applies to the text that is really
    // logged.
    return VNUtf16::TruncateToUtf16Units(VNUtf16::SanitizeUtf8(Text), 256);
}

UClass* ClassFromSettings()
{
    const std::string& Wanted = GetDefault<UVNOnlineSettings>()->PlayerStoreClass.ToString();
    if (UClass* Class = Wanted.empty() ? nullptr : FindStoreClass(Wanted))
    {
        return Class;
    }
    // Records kept only in memory would be lost at exit without a word: memory is for those who name it.
    if (Wanted.empty())
    {
        VN_LOG(LogVornaPlayers, Warning,
               "No player store is set (PlayerStoreClass in [/Script/Vorna.VNOnlineSettings] of the game ini): "
               "using JSON files");
    }
    else
    {
        VN_LOG(LogVornaPlayers, Warning, "The player store %s isn't in this build: using JSON files",
               ForLog(Wanted).c_str());
    }
    return UVNJsonPlayerStore::StaticClass();
}
} // namespace

std::string ConfiguredRecordFolder(const std::string& CommandLine)
{
    std::string Folder = GetDefault<UVNOnlineSettings>()->PlayerStoreFolder;
    // The settings' folder stands unless the switch is given.
    FParse::Value(CommandLine, "PlayerStoreDir=", Folder);
    return Folder;
}

FVNStoreChoice ResolvePlayerStore(const std::string& CommandLine)
{
    FVNStoreChoice Choice;
    Choice.ServiceUrl = GetDefault<UVNOnlineSettings>()->PlayerServiceUrl;
    FParse::Value(CommandLine, "PlayerServiceUrl=", Choice.ServiceUrl);
    Choice.Folder = ConfiguredRecordFolder(CommandLine);
    std::string Named;
    if (FParse::Value(CommandLine, "PlayerStore=", Named))
    {
        if (VNString::EqualsIgnoreCase(Named, "Http"))
        {
            // Returning here skips ClassFromSettings, so a named store brings no warning about a
            // setting that isn't used.
            Choice.Class = UVNHttpPlayerStore::StaticClass();
            return Choice;
        }
        if (VNString::EqualsIgnoreCase(Named, "Json"))
        {
            Choice.Class = UVNJsonPlayerStore::StaticClass();
            return Choice;
        }
        VN_LOG(LogVornaPlayers, Warning, "-PlayerStore=%s isn't Http or Json: using the settings'", ForLog(Named).c_str());
    }
    Choice.Class = ClassFromSettings();
    return Choice;
}

UVNPlayerStore* MakeStore(UObject* Outer, const std::string& CommandLine)
{
    const FVNStoreChoice Choice = ResolvePlayerStore(CommandLine);
    UVNPlayerStore* Store = NewObject<UVNPlayerStore>(Outer, Choice.Class);
    // Any other store class is returned as it was created, without a folder or an address.
    if (auto* Files = Cast<UVNJsonPlayerStore>(Store))
    {
        Files->Folder = Choice.Folder;
    }
    else if (auto* Service = Cast<UVNHttpPlayerStore>(Store))
    {
        Service->Url = Choice.ServiceUrl;
        Service->Token = UVNHttpPlayerStore::TokenFromEnvironment();
        const float Timeout = GetDefault<UVNOnlineSettings>()->RequestTimeout;
        // The comparison is written so that NaN fails it: 0.2 and NaN both become 0.5, while 10
        // stays 10.
        Service->Timeout = Timeout >= 0.5f ? Timeout : 0.5f;
        // The service store keeps copies in the same folder a JSON store would use;
        // CheckRecordsFolder tests that folder through Backup.
        auto* Backup = NewObject<UVNJsonPlayerStore>(Service);
        Backup->Folder = Choice.Folder;
        Service->Backup = Backup;
    }
    return Store;
}
