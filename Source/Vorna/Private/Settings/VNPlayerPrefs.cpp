/*
 * Keeps a player's own preferences: mouse sensitivity, name and join address. Each is read from
 * the ini the first time it is needed and then held in memory; setters change only the memory, and
 * Save writes all three back and stores the file. Text passes through CleanPrefText both when read
 * and when set, so the same limits hold for typed and for hand-edited values. The free functions
 * at the end work on one shared instance, so a change made through them lasts past this run only
 * once SavePlayerPrefs has been called.
 */
#include "Vorna/Settings/VNPlayerPrefs.h"

#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNSettingNumberText.h"
#include "Vorna/Settings/VornaLog.h"

#include "Core/ConfigCache.h"
#include "Core/ConfigFile.h"
#include "Core/StringUtil.h"
#include "Core/Utf16.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace
{
// These names are what the player's ini holds: after renaming one, the value saved under the old
// name is no longer read.
constexpr const char* MouseSensitivityKey = "MouseSensitivity";
constexpr const char* PlayerNameKey = "PlayerName";
constexpr const char* JoinAddressKey = "JoinAddress";

// Holds a sensitivity to the range the menu's slider offers, read from the settings at each call
// so that a changed range counts at once.
float ClampSensitivity(float Value)
{
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    const float Min = Settings->MenuSensitivityMin;
    const float Max = Settings->MenuSensitivityMax;
    // std::clamp is undefined when its lower bound is above the upper one, so with crossed or
    // equal limits the value passes through unchanged.
    return Min < Max ? std::clamp(Value, Min, Max) : Value;
}

// The cast matters: where char is signed, the bytes of a non-ASCII UTF-8 letter are negative and
// would all count as below 0x20, and accented names would lose their letters.
bool IsControl(char C)
{
    return static_cast<unsigned char>(C) < 0x20 || C == 0x7F;
}
} // namespace

// The save path comes as a function and is asked for at each Save, so it needn't be known when the
// object is made.
FVNPlayerPrefs::FVNPlayerPrefs(FConfigFile& InIni, std::function<std::string()> InSavePath)
    : Ini(InIni), SavePath(std::move(InSavePath))
{
}

// Returns the cached text itself, by reference: the getters copy it and the setters assign to it.
// Default matters only at the first call for a key; after that the cached value stands, whatever
// default is passed.
std::string& FVNPlayerPrefs::PrefString(std::string_view Key, const std::string& Default)
{
    // Lower-cased so that one preference can't end up in the cache twice under different
    // spellings.
    const std::string CacheKey = VNString::ToLower(Key);
    if (const auto Found = Cache.find(CacheKey); Found != Cache.end())
    {
        return Found->second;
    }
    std::string Value = Default;
    std::string Read;
    // A stored value with nothing left after cleaning counts as missing, so an ini line of blanks
    // gives the default and not an empty name.
    if (Ini.GetString(VNPlayerPrefsSection, Key, Read) && !CleanPrefText(Read).empty())
    {
        Value = CleanPrefText(Read);
    }
    return Cache.emplace(CacheKey, std::move(Value)).first->second;
}

// The raw value, read once and returned by reference so that SetMouseSensitivity can assign to it.
// When the ini has no such key, the member's initial value is relied on to stay.
float& FVNPlayerPrefs::StoredSensitivity()
{
    if (!bSensitivityRead)
    {
        // The flag goes up whether or not the key is found, so a missing key isn't looked up again
        // at each call.
        bSensitivityRead = true;
        Ini.GetFloat(VNPlayerPrefsSection, MouseSensitivityKey, Sensitivity);
    }
    return Sensitivity;
}

// Clamps on the way out and leaves the stored number alone: if the menu's range is narrowed and
// later widened again, the player's own value is still there.
float FVNPlayerPrefs::GetMouseSensitivity()
{
    return ClampSensitivity(StoredSensitivity());
}

// NaN and infinity are ignored and the old value stays. Anything else is clamped before it is
// stored, unlike a value that came from the ini.
void FVNPlayerPrefs::SetMouseSensitivity(float Value)
{
    if (std::isfinite(Value))
    {
        StoredSensitivity() = ClampSensitivity(Value);
    }
}

std::string FVNPlayerPrefs::GetPlayerName()
{
    // The default is built at each call, system lookup included, although it is used only when the
    // name isn't cached yet.
    return PrefString(PlayerNameKey, MakeDefaultPlayerName(GetSystemUserName()));
}

// Text that cleans to nothing is stored as an empty name, not as the default; the default comes
// back when the name is next read from the ini.
void FVNPlayerPrefs::SetPlayerName(std::string_view Name)
{
    PrefString(PlayerNameKey, MakeDefaultPlayerName(GetSystemUserName())) = CleanPrefText(Name);
}

std::string FVNPlayerPrefs::GetJoinAddress()
{
    return PrefString(JoinAddressKey, VNDefaultJoinAddress);
}

void FVNPlayerPrefs::SetJoinAddress(std::string_view Address)
{
    // The old value may be read from the ini first just to be replaced; going through PrefString
    // keeps the cache key and the reading rule in one place.
    PrefString(JoinAddressKey, VNDefaultJoinAddress) = CleanPrefText(Address);
}

// Goes through the getters, so a preference nobody has touched is loaded first and written back,
// default included. Returns false with OutError filled in by Write when the file can't be written;
// the values in memory stay as they are.
bool FVNPlayerPrefs::Save(std::string& OutError)
{
    // Writes the stored number and not the clamped one, so saving doesn't shrink the player's
    // value to today's slider range.
    Ini.SetString(VNPlayerPrefsSection, MouseSensitivityKey, FormatSettingNumber(StoredSensitivity(), true));
    Ini.SetString(VNPlayerPrefsSection, PlayerNameKey, GetPlayerName());
    Ini.SetString(VNPlayerPrefsSection, JoinAddressKey, GetJoinAddress());
    return Ini.Write(SavePath(), OutError);
}

// Made at the first call and shared from then on; C++ guarantees that a local static is built once
// even if threads race to it.
FVNPlayerPrefs& FVNPlayerPrefs::Get()
{
    static FVNPlayerPrefs Prefs(FConfigCache::GameUserSettingsIni(), [] { return FConfigCache::GameUserSettingsPath(); });
    return Prefs;
}

// Keeps only ASCII letters and digits: "dev.user-2" becomes "devuser2". A name with none of them,
// such as one wholly in another script, becomes "Player", so the result is never empty.
std::string MakeDefaultPlayerName(std::string_view UserName)
{
    std::string Name;
    for (char C : UserName)
    {
        if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'))
        {
            Name += C;
        }
    }
    return Name.empty() ? std::string("Player") : Name;
}

// Asks the system's user database first and the USER variable second. May return an empty string,
// which MakeDefaultPlayerName turns into "Player".
std::string GetSystemUserName()
{
    // getpwuid_r puts the entry's strings in this buffer and pw_name points into it, so the name
    // has to be copied into the returned string before the buffer goes.
    std::vector<char> Buffer(16384);
    passwd Entry{};
    passwd* Found = nullptr;
    // A return of 0 doesn't mean a user was found: with no entry for the id the call still
    // succeeds and leaves Found null. A buffer that is too small gives an error code and falls
    // through to USER.
    if (getpwuid_r(geteuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 && Found && Found->pw_name)
    {
        return Found->pw_name;
    }
    const char* User = std::getenv("USER");
    // getenv returns null for a variable that isn't set, and a std::string must not be made from
    // null.
    return User ? User : "";
}

// The order counts. Bad UTF-8 is repaired first so the later steps see valid text; control
// characters go before trimming, so blanks they were shielding at the ends are trimmed too; the
// length limit comes last, so only characters that are kept use it up. A blank, "Kit", a tab and a
// blank come out as "Kit".
std::string CleanPrefText(std::string_view Text)
{
    std::string Clean = VNUtf16::SanitizeUtf8(Text);
    std::erase_if(Clean, IsControl);
    // The limit is counted in UTF-16 units and not bytes, so an accented letter counts as 1 and a
    // character outside the basic plane, such as an emoji, as 2.
    return VNUtf16::TruncateToUtf16Units(VNString::Trim(Clean), FVNPlayerPrefs::MaxTextUnits);
}

float GetPrefMouseSensitivity()
{
    return FVNPlayerPrefs::Get().GetMouseSensitivity();
}

void SetPrefMouseSensitivity(float Value)
{
    FVNPlayerPrefs::Get().SetMouseSensitivity(Value);
}

std::string GetPrefPlayerName()
{
    return FVNPlayerPrefs::Get().GetPlayerName();
}

void SetPrefPlayerName(std::string_view Name)
{
    FVNPlayerPrefs::Get().SetPlayerName(Name);
}

std::string GetPrefJoinAddress()
{
    return FVNPlayerPrefs::Get().GetJoinAddress();
}

void SetPrefJoinAddress(std::string_view Address)
{
    FVNPlayerPrefs::Get().SetJoinAddress(Address);
}

// Saving is best effort: a failure goes to the log and nothing is returned, so the caller can't
// tell. The values stay in memory and a later call tries again.
void SavePlayerPrefs()
{
    std::string Error;
    if (!FVNPlayerPrefs::Get().Save(Error))
    {
        VN_LOG(LogVornaPlayer, Warning, "Couldn't save the player preferences: %s", Error.c_str());
    }
}
