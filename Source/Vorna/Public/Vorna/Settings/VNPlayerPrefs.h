// The player's preferences on this machine: mouse sensitivity, the name to
// play under without an account character, and the last server address typed.
// They live in the game user settings ini, section "/Script/Vorna.VNPlayerPrefs";
// each value is read from it once, then kept in memory, and the file changes
// only on SavePlayerPrefs. The free functions work on the process's
// FVNPlayerPrefs; tests build their own over an ini of their own.
// Typed text is outside input: control characters are dropped and length is
// bounded on the way in, and the ini writer quotes what it writes, so a name
// can never add lines or sections to the file. Game thread only.
#pragma once
#include "Core/CoreTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class FConfigFile;

inline constexpr const char* VNPlayerPrefsSection = "/Script/Vorna.VNPlayerPrefs";
inline constexpr const char* VNDefaultJoinAddress = "play.vorna.game";

class FVNPlayerPrefs
{
public:
    // Longest kept text value, in UTF-16 units.
    static constexpr size_t MaxTextUnits = 256;

    // Reads from Ini and writes it to the path SavePath gives at save time.
    FVNPlayerPrefs(FConfigFile& InIni, std::function<std::string()> InSavePath);

    // Within UVNPlayerSettings' MenuSensitivityMin..Max (read now) when Min < Max.
    float GetMouseSensitivity();
    // Stores the value clamped the same way; a value that is not finite is ignored.
    void SetMouseSensitivity(float Value);
    std::string GetPlayerName();
    void SetPlayerName(std::string_view Name);
    std::string GetJoinAddress();
    void SetJoinAddress(std::string_view Address);
    // Writes the three keys into the ini and the ini to its file.
    bool Save(std::string& OutError);

    // The game user settings ini of this process.
    static FVNPlayerPrefs& Get();

private:
    std::string& PrefString(std::string_view Key, const std::string& Default);
    float& StoredSensitivity();

    FConfigFile& Ini;
    std::function<std::string()> SavePath;
    std::unordered_map<std::string, std::string> Cache; // by lower-case key
    float Sensitivity = 1.0f;
    bool bSensitivityRead = false;
};

// The operating system's user name with letters and digits only; "Player" when none is left.
std::string MakeDefaultPlayerName(std::string_view UserName);
// The user name of this process's user, as the system reports it.
std::string GetSystemUserName();
// Broken UTF-8 replaced, control characters dropped, blanks trimmed, at most MaxTextUnits units.
std::string CleanPrefText(std::string_view Text);

float GetPrefMouseSensitivity();
void SetPrefMouseSensitivity(float Value);
std::string GetPrefPlayerName();
void SetPrefPlayerName(std::string_view Name);
std::string GetPrefJoinAddress();
void SetPrefJoinAddress(std::string_view Address);
// Logs a warning when the file can't be written.
void SavePlayerPrefs();
