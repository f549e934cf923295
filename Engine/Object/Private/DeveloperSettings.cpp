/*
 * Fills the default objects of settings classes from a config file. LoadAllDeveloperSettings picks
 * the concrete settings classes from the class registry and passes each default object to
 * LoadConfigInto, with the class path name as the section to read. From there each configured
 * property goes to LoadArray or LoadSingle, which import the text straight into the object. Bad
 * input does not stop the load: it is gathered as warnings, which are logged after each class.
 */
#include "Object/DeveloperSettings.h"

#include "Object/Reflection.h"

#include "Core/ConfigFile.h"
#include "Core/Format.h"
#include "Core/Log.h"
#include "Core/StructText.h"

VN_IMPLEMENT_CLASS(UDeveloperSettings)

namespace VNSettingsLoader
{
namespace
{
// A value that holds the whole list rather than one element.
bool IsWholeList(const FProperty& Array, const FTextValue& Value)
{
    // A plain value or a group with named fields is one element: for an array of numbers "5" adds
    // an entry, while "(5,6)" stands for the list.
    if (!Value.IsPositionalGroup())
    {
        return false;
    }
    if (Array.GetInner()->GetKind() != EPropertyKind::Struct)
    {
        return true;
    }
    // A list of structs is a group of groups; one struct entry has named fields.
    return !Value.Items.empty() && Value.Items.front().Value.bGroup;
}

void LoadArray(UObject& Object, const FProperty& Property, const std::vector<std::string>& Values,
               const std::string& Where, std::vector<std::string>& OutWarnings)
{
    void* Array = Property.ContainerPtrToValuePtr(&Object);
    // Configured values replace the default list instead of extending it. An array without any
    // entry in the section never gets here, so it keeps its defaults.
    Property.ArrayResize(Array, 0);
    for (const std::string& Raw : Values)
    {
        FTextValue Parsed;
        std::string Error;
        // Text that does not parse adds no element, unlike an entry that parses but fails to
        // import.
        if (!VNStructText::Parse(Raw, Parsed, Error))
        {
            OutWarnings.push_back(VNPrintf("%s: %s", Where.c_str(), Error.c_str()));
            continue;
        }
        if (IsWholeList(Property, Parsed))
        {
            // The import resizes the array to the group's length, so a whole list overrides the
            // lines before it, and later single entries append to it: 1, 2, (7,8), 9 ends as 7, 8,
            // 9.
            if (!Property.ImportText(Parsed, Array, Error))
            {
                OutWarnings.push_back(VNPrintf("%s: %s", Where.c_str(), Error.c_str()));
            }
            continue;
        }
        const size_t Index = Property.ArrayNum(Array);
        Property.ArrayResize(Array, Index + 1);
        // A partly read entry stays: fields left out or unreadable keep the entry defaults.
        if (!Property.GetInner()->ImportText(Parsed, Property.ArrayElement(Array, Index), Error))
        {
            OutWarnings.push_back(VNPrintf("%s entry %zu: %s", Where.c_str(), Index, Error.c_str()));
        }
    }
}

void LoadSingle(UObject& Object, const FProperty& Property, const std::string& Raw, const std::string& Where,
                std::vector<std::string>& OutWarnings)
{
    std::string Error;
    if (!Property.ImportText(std::string_view(Raw), Property.ContainerPtrToValuePtr(&Object), Error))
    {
        OutWarnings.push_back(VNPrintf("%s: %s", Where.c_str(), Error.c_str()));
    }
}
} // namespace

void LoadConfigInto(UObject& Object, const std::string& SectionName, const FConfigFile& Ini,
                    std::vector<std::string>& OutWarnings)
{
    const FConfigSection* Section = Ini.FindSection(SectionName);
    if (!Section)
    {
        return;
    }
    UClass* Class = Object.GetClass();
    for (const FConfigEntry& Entry : Section->GetEntries())
    {
        // Unknown keys need their own pass, because the loop below goes by property and would
        // never meet them.
        if (!Class->FindProperty(Entry.Key))
        {
            OutWarnings.push_back(VNPrintf("[%s] %s: no such setting", SectionName.c_str(), Entry.Key.c_str()));
        }
    }
    for (const FProperty* Property : Class->GetAllProperties())
    {
        const std::vector<std::string> Values = Section->FindValues(Property->GetName());
        // A setting missing from the section keeps the value the object already has.
        if (Values.empty())
        {
            continue;
        }
        const std::string Where = VNPrintf("[%s] %s", SectionName.c_str(), Property->GetName().c_str());
        if (Property->GetKind() == EPropertyKind::Array)
        {
            LoadArray(Object, *Property, Values, Where, OutWarnings);
        }
        else
        {
            // For a property that is no array, only the last of several values counts.
            LoadSingle(Object, *Property, Values.back(), Where, OutWarnings);
        }
    }
}

void LoadAllDeveloperSettings(const FConfigFile& Ini)
{
    for (UClass* Class : UClass::GetAllClasses())
    {
        // IsChildOf is also true for the class itself, so the base class has to be excluded by
        // name.
        if (Class == UDeveloperSettings::StaticClass() || !Class->IsChildOf(UDeveloperSettings::StaticClass()) ||
            Class->IsAbstract())
        {
            continue;
        }
        UObject* Defaults = Class->GetDefaultObject();
        std::vector<std::string> Warnings;
        LoadConfigInto(*Defaults, Class->GetPathName(), Ini, Warnings);
        for (const std::string& Warning : Warnings)
        {
            VN_LOG(LogConfig, Warning, "%s", Warning.c_str());
        }
    }
}
} // namespace VNSettingsLoader
