/*
 * Keeps the runtime description of classes and the process-wide list that name lookups search. An
 * FClassRegistrar calls a StaticClass function and adds the result to Registry(), which FindClass
 * and GetAllClasses read. Field lists and default objects are built on first request and then
 * kept, while lookups and ancestry checks walk the Super chain.
 */
#include "Object/Class.h"

#include "Object/Object.h"

#include "Core/StringUtil.h"

#include <algorithm>

namespace
{
std::vector<UClass*>& Registry()
{
    // A function-local static exists from the first call, so registrars in other source files can
    // run in any order during static initialisation.
    static std::vector<UClass*> Classes;
    return Classes;
}

// "UVNPlayerController" -> "VNPlayerController": engine class names drop the A/U prefix.
std::string StripPrefix(const std::string& CppName)
{
    // The second letter must be a capital too: "AActor" becomes "Actor", but "Actor" stays whole.
    const bool bPrefixed = CppName.size() > 1 && (CppName[0] == 'U' || CppName[0] == 'A') && CppName[1] >= 'A' &&
                           CppName[1] <= 'Z';
    return bPrefixed ? CppName.substr(1) : CppName;
}
} // namespace

UClass::UClass(const char* InCppName, UClass* InSuper, FFactory InFactory, FFieldsBuilder InFieldsBuilder)
    : CppName(InCppName), Name(StripPrefix(CppName)), Super(InSuper), Factory(InFactory), FieldsBuilder(InFieldsBuilder)
{
    if (CppName == "UObject")
    {
        Name = "Object";
    }
}

UClass::~UClass() = default;

bool UClass::IsChildOf(const UClass* Other) const
{
    for (const UClass* Class = this; Class; Class = Class->Super)
    {
        if (Class == Other)
        {
            return true;
        }
    }
    return false;
}

const std::vector<FProperty>& UClass::GetOwnProperties() const
{
    // Built on first use: field builders refer to structures and enums that may not be ready at static init.
    if (!Properties)
    {
        Properties = std::make_unique<std::vector<FProperty>>(FieldsBuilder());
    }
    return *Properties;
}

std::vector<const FProperty*> UClass::GetAllProperties() const
{
    // Inherited fields come first. The pointers refer to each class's kept list, not to copies.
    std::vector<const FProperty*> All = Super ? Super->GetAllProperties() : std::vector<const FProperty*>();
    for (const FProperty& Property : GetOwnProperties())
    {
        All.push_back(&Property);
    }
    return All;
}

const FProperty* UClass::FindProperty(std::string_view FieldName) const
{
    // Starts at the most derived class, so a field there hides one of the same name further up.
    for (const UClass* Class = this; Class; Class = Class->Super)
    {
        for (const FProperty& Property : Class->GetOwnProperties())
        {
            if (VNString::EqualsIgnoreCase(Property.GetName(), FieldName))
            {
                return &Property;
            }
        }
    }
    return nullptr;
}

UObject* UClass::GetDefaultObject() const
{
    if (!DefaultObject && Factory)
    {
        // Stored before PostInitProperties runs, so a nested call to GetDefaultObject returns this
        // object instead of making another.
        DefaultObject.reset(Factory());
        DefaultObject->Name = "Default__" + Name;
        DefaultObject->Flags = RF_ClassDefaultObject;
        DefaultObject->PostInitProperties();
    }
    return DefaultObject.get();
}

UObject* UClass::CreateInstance() const
{
    // The result has no name or outer yet; StaticConstructObject adds both.
    return Factory ? Factory() : nullptr;
}

UClass* UClass::FindClass(std::string_view ClassName)
{
    for (UClass* Class : Registry())
    {
        if (VNString::EqualsIgnoreCase(Class->Name, ClassName) || VNString::EqualsIgnoreCase(Class->CppName, ClassName))
        {
            return Class;
        }
    }
    return nullptr;
}

const std::vector<UClass*>& UClass::GetAllClasses()
{
    return Registry();
}

FClassRegistrar::FClassRegistrar(UClass* (*StaticClassFn)())
{
    UClass* Class = StaticClassFn();
    std::vector<UClass*>& Classes = Registry();
    // Registering a class again leaves a single entry.
    if (std::find(Classes.begin(), Classes.end(), Class) == Classes.end())
    {
        Classes.push_back(Class);
    }
}

static FClassRegistrar GObjectClassRegistrar(&UObject::StaticClass);
