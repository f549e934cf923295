// UDeveloperSettings: a settings class whose default object holds the tuning
// values of the game ini. Each class reads the section "/Script/Vorna.<Name>"
// ([/Script/Vorna.VNPathwaySettings]). The engine fills every default object at
// pre-init, before any map loads; code reads them through GetDefault<T>() at
// the moment of use. Values are taken as the ini gives them (not clamped).
#pragma once
#include "Object/Object.h"

#include <string>
#include <vector>

class FConfigFile;

class UDeveloperSettings : public UObject
{
    VN_CLASS(UDeveloperSettings, UObject)

    // "/Script/Vorna.VNPathwaySettings"
    std::string GetSectionName() const { return GetClass()->GetPathName(); }
};

namespace VNSettingsLoader
{
// Reads the object's section of Ini into its reflected fields. A field missing from the section
// keeps its value. An array field takes all of the key's values, each one element (a single
// value written as a whole list "(a,b)" or "((...),(...))" also works). Every field or key that
// cannot be read adds one sentence to OutWarnings; the others still load.
void LoadConfigInto(UObject& Object, const std::string& SectionName, const FConfigFile& Ini,
                    std::vector<std::string>& OutWarnings);

// Fills the default object of every settings class from Ini, logging each problem as a warning.
void LoadAllDeveloperSettings(const FConfigFile& Ini);
} // namespace VNSettingsLoader
