// The override layer: changes settings by key while a server runs and
// remembers, for each changed key, the value the project's configuration gave it
// (its project value), so one key or all can be put back. A client makes its
// changed keys equal the set its server publishes. Overrides live in memory
// only; nothing here writes a file. Keys compare with letter case and the index
// spelling of array keys ignored ("Kinds.0.Health" is "kinds.00.health"); an
// entry keeps, and publishes, the spelling it was first changed with. The
// process's layer is FVNSettingsProcess::Get().Overrides. Game thread only.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/StringUtil.h"

#include "Object/Property.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// One overridden key and its current text, as the game state replicates them.
struct FVNSettingOverride
{
    VN_STRUCT(FVNSettingOverride)

    std::string Key;
    std::string Value;

    bool operator==(const FVNSettingOverride&) const = default;
};

// Keys to value texts, ordered by key ignoring case.
using FVNSettingTexts = std::map<std::string, std::string, VNString::FCaseInsensitiveLess>;

class FVNOverrideLayer
{
public:
    // Sets Key from Text with the catalogue's clamping. A key that names nothing
    // gives "No setting <key>"; a refused text gives the catalogue's refusal.
    // Remembers the project value when the value moves, forgets it when the value
    // is back at it.
    bool SetSetting(std::string_view Key, std::string_view Text, std::string* OutError = nullptr);

    bool IsSettingOverridden(std::string_view Key) const;
    // The remembered project value, or the current text when not overridden.
    std::string GetProjectSettingText(std::string_view Key) const;
    // Each overridden key with its current text (empty when it no longer resolves).
    FVNSettingTexts CurrentOverrides() const;
    // CurrentOverrides as the list to publish, sorted by key ignoring case.
    std::vector<FVNSettingOverride> GetPublishedOverrides() const;
    int32 NumOverrides() const { return static_cast<int32>(SettingOriginals.size()); }

    // Puts the project value back, without clamping, and forgets the key. A key
    // that is not overridden is left alone; one that no longer resolves is only forgotten.
    void RestoreSetting(std::string_view Key);
    void RestoreAllSettings();

    // Makes the overridden keys equal Received: keys missing from it go back to
    // their project values, the rest are set (clamped as any set; refusals and
    // keys that name nothing are skipped). Returns the keys whose values moved, in
    // the order they moved.
    std::vector<std::string> ApplyOverrideSet(const FVNSettingTexts& Received);

private:
    struct FOriginal
    {
        std::string Key;         // as first spelled
        std::string ProjectText;
    };
    std::map<std::string, FOriginal> SettingOriginals; // by CanonicalSettingKey

    const FOriginal* FindOriginal(std::string_view Key) const;
};

// The same operations on the process's layer.
bool SetSetting(std::string_view Key, std::string_view Text, std::string* OutError = nullptr);
bool IsSettingOverridden(std::string_view Key);
std::string GetProjectSettingText(std::string_view Key);
FVNSettingTexts CurrentOverrides();
void RestoreSetting(std::string_view Key);
void RestoreAllSettings();
std::vector<std::string> ApplyOverrideSet(const FVNSettingTexts& Received);
