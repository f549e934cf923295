// FSettingsScope: every settings default object (the default object of each
// UDeveloperSettings class) copied when the scope starts and put back when it
// ends, so that a test may change any setting and still leave the process as
// it found it. The copies belong to the scope. Header only; the test program
// links the Object module.
#pragma once
#include "Object/Class.h"
#include "Object/DeveloperSettings.h"
#include "Object/Property.h"

#include <memory>
#include <vector>

class FSettingsScope
{
public:
    FSettingsScope()
    {
        for (UClass* Class : UClass::GetAllClasses())
        {
            if (Class == UDeveloperSettings::StaticClass() || !Class->IsChildOf(UDeveloperSettings::StaticClass()) ||
                Class->IsAbstract())
            {
                continue;
            }
            FSaved Entry{Class, std::unique_ptr<UObject>(Class->CreateInstance())};
            CopySettings(*Class, *Class->GetDefaultObject(), *Entry.Copy);
            Saved.push_back(std::move(Entry));
        }
    }
    ~FSettingsScope()
    {
        for (const FSaved& Entry : Saved)
        {
            CopySettings(*Entry.Class, *Entry.Copy, *Entry.Class->GetDefaultObject());
        }
    }
    FSettingsScope(const FSettingsScope&) = delete;
    FSettingsScope& operator=(const FSettingsScope&) = delete;

    // Every reflected field of Class, From's values into To.
    static void CopySettings(const UClass& Class, const UObject& From, UObject& To)
    {
        for (const FProperty* Property : Class.GetAllProperties())
        {
            Property->CopyValue(Property->ContainerPtrToValuePtr(&To), Property->ContainerPtrToValuePtr(&From));
        }
    }

private:
    struct FSaved
    {
        UClass* Class = nullptr;
        std::unique_ptr<UObject> Copy;
    };
    std::vector<FSaved> Saved;
};
