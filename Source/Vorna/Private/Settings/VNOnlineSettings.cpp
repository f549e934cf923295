/*
 * Works out which account service to talk to and which zone this world is. The address comes from
 * the settings unless the command line gives another. The zone is the first answer from four
 * sources in turn: the game mode's options, the command line, the settings, and last the map's own
 * name with its path and editor prefix taken off. The helpers return views into the caller's text,
 * so they are used at once and not stored.
 */
#include "Vorna/Settings/VNOnlineSettings.h"

#include "Object/Reflection.h"

#include "Core/CommandLine.h"
#include "Core/Parse.h"
#include "Core/StringUtil.h"

#include "Framework/GameModeBase.h"
#include "Framework/GameplayStatics.h"
#include "World/World.h"

VN_IMPLEMENT_CLASS(UVNOnlineSettings, VN_SETTING_FIELDS(VN_ONLINE_SETTINGS))

namespace
{
// Play-in-editor copies of a map are named "UEDPIE_<instance>_<map>".
std::string_view RemovePlayInEditorPrefix(std::string_view MapName)
{
    constexpr std::string_view Prefix = "UEDPIE_";
    // Anything that doesn't have the full form is handed back whole, so an ordinary map name
    // passes through untouched.
    if (!VNString::StartsWithIgnoreCase(MapName, Prefix))
    {
        return MapName;
    }
    size_t End = Prefix.size();
    // The instance number may have more than one digit, so the scan runs to the first character
    // that isn't one.
    while (End < MapName.size() && MapName[End] >= '0' && MapName[End] <= '9')
    {
        ++End;
    }
    // At least one digit and then an underscore are required: "UEDPIE_Arena" stays as it is. The
    // size check has to come before MapName[End] is read.
    if (End == Prefix.size() || End >= MapName.size() || MapName[End] != '_')
    {
        return MapName;
    }
    // In "UEDPIE_0_Overworld" the scan stops at 8, the underscore, so the name starts at 9:
    // "Overworld".
    return MapName.substr(End + 1);
}

// "/Game/Maps/Overworld.Overworld" -> "Overworld".
std::string_view ShortMapName(std::string_view MapName)
{
    // Takes either kind of slash, and is done before looking for the dot so that a dot in a
    // folder's name can't cut the path short.
    const size_t Slash = MapName.find_last_of("/\\");
    if (Slash != std::string_view::npos)
    {
        MapName.remove_prefix(Slash + 1);
    }
    // With no dot, find returns npos and substr keeps the whole name.
    return MapName.substr(0, MapName.find('.'));
}
} // namespace

// The address with surrounding blanks and trailing slashes removed, so that a caller can append a
// path starting with "/" without doubling it. Worked out afresh at each call.
std::string UVNOnlineSettings::GetAccountServiceUrl()
{
    std::string Url = GetDefault<UVNOnlineSettings>()->AccountServiceUrl;
    // Writes over the configured value when the switch is there, and relies on Url being left
    // alone when it isn't.
    FParse::Value(FCommandLine::Get(), "AccountServiceUrl=", Url);
    // Trimmed before the slashes are looked at: a blank after the last slash would otherwise hide
    // it from the loop.
    Url = VNString::Trim(Url);
    // A loop and not a single check, so "host/api//" becomes "host/api". The empty check must come
    // first, because back() on an empty string is undefined.
    while (!Url.empty() && Url.back() == '/')
    {
        Url.pop_back();
    }
    return Url;
}

// Gathers what GetZoneForMap needs from a live world. A null context, or one without a world, is
// allowed: the map name and options are then empty, and the command line or the settings can still
// name the zone.
FName UVNOnlineSettings::GetZone(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    // A world may have no game mode to ask; its options then count as empty and the next source
    // decides.
    const AGameModeBase* GameMode = World ? World->GetAuthGameMode() : nullptr;
    return GetZoneForMap(World ? std::string_view(World->GetMapName()) : std::string_view(),
                         GameMode ? GameMode->OptionsString : std::string());
}

// Takes plain text and not a world, so the order of the sources holds without a running game. The
// first source with an answer ends the search.
FName UVNOnlineSettings::GetZoneForMap(std::string_view MapName, const std::string& Options)
{
    // The options belong to one map load, so they come before the command line, which covers the
    // whole process.
    const std::string FromOptions = UGameplayStatics::ParseOption(Options, "Zone");
    if (!FromOptions.empty())
    {
        return FName(FromOptions);
    }
    std::string FromCommandLine;
    // "Zone=" with nothing after it counts as not given, and the search goes on to the settings.
    if (FParse::Value(FCommandLine::Get(), "Zone=", FromCommandLine) && !FromCommandLine.empty())
    {
        return FName(FromCommandLine);
    }
    const FName ZoneId = GetDefault<UVNOnlineSettings>()->ZoneId;
    if (!ZoneId.IsNone())
    {
        return ZoneId;
    }
    // The path must go first, because the editor prefix sits on the map's own name:
    // "/Game/Maps/UEDPIE_0_Overworld" becomes "UEDPIE_0_Overworld" and then "Overworld". An editor
    // copy thus gets the same zone as the map it was made from.
    return FName(RemovePlayInEditorPrefix(ShortMapName(MapName)));
}
