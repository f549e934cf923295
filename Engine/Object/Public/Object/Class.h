// UClass: what the object model knows of a class — its name without the
// A/U prefix ("VNPlayerController"), its super class, how to make an instance,
// its reflected fields and its default object. Classes register themselves at
// static initialisation (VN_IMPLEMENT_CLASS) and live for the whole process;
// each owns its default object.
#pragma once
#include "Object/Property.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class UObject;

class UClass
{
public:
    using FFactory = UObject* (*)();
    using FFieldsBuilder = std::vector<FProperty> (*)();

    UClass(const char* InCppName, UClass* InSuper, FFactory InFactory, FFieldsBuilder InFieldsBuilder);
    ~UClass();
    UClass(const UClass&) = delete;
    UClass& operator=(const UClass&) = delete;

    const std::string& GetName() const { return Name; }
    const std::string& GetCppName() const { return CppName; }
    // The script package the class belongs to ("Vorna": ini sections are "/Script/Vorna.<Name>").
    const std::string& GetPackageName() const { return PackageName; }
    std::string GetPathName() const { return "/Script/" + PackageName + "." + Name; }
    UClass* GetSuperClass() const { return Super; }
    bool IsChildOf(const UClass* Other) const;
    bool IsAbstract() const { return Factory == nullptr; }

    // Fields declared by this class itself, then all fields with the base class's first.
    const std::vector<FProperty>& GetOwnProperties() const;
    std::vector<const FProperty*> GetAllProperties() const;
    // Case-insensitive; searches the base classes too.
    const FProperty* FindProperty(std::string_view FieldName) const;

    // Made on first use, then kept for the life of the process. Null for an abstract class.
    UObject* GetDefaultObject() const;
    // A new instance with no name or outer yet (NewObject sets them).
    UObject* CreateInstance() const;

    // Next number for "<Name>_<N>" object names.
    int32 TakeNextNameNumber() { return NextNameNumber++; }

    static UClass* FindClass(std::string_view Name); // by "VNFoo" or "UVNFoo", case-insensitive
    static const std::vector<UClass*>& GetAllClasses();

private:
    std::string CppName;
    std::string Name;
    std::string PackageName = "Vorna";
    UClass* Super;
    FFactory Factory;
    FFieldsBuilder FieldsBuilder;
    mutable std::unique_ptr<std::vector<FProperty>> Properties;
    mutable std::unique_ptr<UObject> DefaultObject;
    int32 NextNameNumber = 0;
};

// Adds a class to the registry at static initialisation.
struct FClassRegistrar
{
    explicit FClassRegistrar(UClass* (*StaticClassFn)());
};
