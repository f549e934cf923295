// Keys to values: the default object of each section, the addressed entry of
// a list, and the display names of list entries.
#include "Vorna/Settings/VNSettingValues.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"
#include "Object/Object.h"

namespace
{
// Finds the memory behind a setting key, so that callers read and write the live value in a
// settings class's default object and not a copy. ResolveSetting looks up the catalogue row, then
// goes one of two ways: a plain row leads to a property of its section's default object, an array
// row to a field of one entry in a list held by the owner section's default object. Each failed
// lookup returns false and leaves the result untouched. Entry names are gathered through the same
// list lookup.
UObject* FindSettingsDefault(std::string_view Section)
{
    const UClass* Class = FindSettingSectionClass(Section);
    return Class ? Class->GetDefaultObject() : nullptr;
}

// The list property of an array table row, with its default object; false when missing.
bool FindSettingList(const FVNSettingArray& Array, const FProperty*& OutList, void*& OutListValue)
{
    UObject* Default = FindSettingsDefault(Array.OwnerSection);
    if (!Default)
    {
        return false;
    }
    const FProperty* List = Default->GetClass()->FindProperty(Array.ArrayName);
    // Checked in full here so that callers can follow GetInner()->GetStruct() without null checks
    // of their own.
    if (!List || List->GetKind() != EPropertyKind::Array || !List->GetInner() ||
        List->GetInner()->GetKind() != EPropertyKind::Struct || !List->GetInner()->GetStruct())
    {
        return false;
    }
    OutList = List;
    OutListValue = List->ContainerPtrToValuePtr(Default);
    return true;
}

bool ResolvePlain(const FVNSettingRow& Row, FVNResolvedSetting& Out)
{
    UObject* Default = FindSettingsDefault(Row.Section);
    const FProperty* Property = Default ? Default->GetClass()->FindProperty(Row.Name) : nullptr;
    if (!Property)
    {
        return false;
    }
    // Out keeps a pointer to Row, so the row must outlive the resolved setting.
    Out = FVNResolvedSetting{&Row, Property, Property->ContainerPtrToValuePtr(Default)};
    return true;
}

bool ResolveArrayField(const FVNSettingRow& Row, const FVNSettingArray& Array, int32 Index, FVNResolvedSetting& Out)
{
    const FProperty* List = nullptr;
    void* ListValue = nullptr;
    if (!FindSettingList(Array, List, ListValue))
    {
        return false;
    }
    const FProperty* Field = List->GetInner()->GetStruct()->FindProperty(Row.Name);
    // A list of 3 entries accepts 0 to 2; the -1 that ResolveSetting starts with is refused.
    if (!Field || Index < 0 || static_cast<size_t>(Index) >= List->ArrayNum(ListValue))
    {
        return false;
    }
    void* Entry = List->ArrayElement(ListValue, static_cast<size_t>(Index));
    // The field's place is relative to its entry, not to the default object that holds the list.
    Out = FVNResolvedSetting{&Row, Field, Field->ContainerPtrToValuePtr(Entry)};
    return true;
}
} // namespace

bool ResolveSetting(std::string_view Key, FVNResolvedSetting& Out)
{
    int32 Index = -1;
    const FVNSettingRow* Row = FindSettingRow(Key, &Index);
    if (!Row)
    {
        return false;
    }
    // Array rows have to branch off here: FindSettingSectionClass gives null for their sections,
    // so ResolvePlain would fail on them.
    if (const FVNSettingArray* Array = FindSettingArrayByRowSection(Row->Section))
    {
        return ResolveArrayField(*Row, *Array, Index, Out);
    }
    return ResolvePlain(*Row, Out);
}

// Gives one name per entry in list order, so a name's position is its entry's index.
std::vector<std::string> GetSettingArrayEntryNames(std::string_view RowSection)
{
    const FVNSettingArray* Array = FindSettingArrayByRowSection(RowSection);
    const FProperty* List = nullptr;
    void* ListValue = nullptr;
    if (!Array || !FindSettingList(*Array, List, ListValue))
    {
        return {};
    }
    const FProperty* NameField = List->GetInner()->GetStruct()->FindProperty("Name");
    // The cast below reads the field as a std::string, so a Name of another kind must not reach
    // it.
    if (NameField && NameField->GetKind() != EPropertyKind::String)
    {
        NameField = nullptr;
    }
    std::vector<std::string> Names;
    const size_t Count = List->ArrayNum(ListValue);
    for (size_t Index = 0; Index < Count; ++Index)
    {
        const void* Entry = List->ArrayElement(ListValue, Index);
        const std::string* Name =
            NameField ? static_cast<const std::string*>(NameField->ContainerPtrToValuePtr(Entry)) : nullptr;
        // An entry with no name is called by row section and zero-based index, such as "Kind 2"
        // for the third.
        Names.push_back(Name && !Name->empty() ? *Name : VNPrintf("%s %d", Array->RowSection, static_cast<int>(Index)));
    }
    return Names;
}

std::vector<std::string> GetCreatureKindNames()
{
    return GetSettingArrayEntryNames("Kind");
}
