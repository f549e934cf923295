// Without the game ini the settings classes give every number 0, every list
// and path nothing, and every switch on except the few that start off; the
// creature kind entry has its own working defaults.
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNDropSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNTestCourseSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace
{
// Looked up by bare property name, with no regard to the owner, so a switch of one of these names
// is expected off in whichever settings class or structure holds it. A new switch that starts off
// has to be added here, or the Bool check fails on it.
const std::set<std::string> SwitchesThatStartOff = {"bFriendlyFire", "bGatherCountdownAlone", "bRestorePosition",
                                                     "bFloorOnly"};

// ValueOf finds a property's value in the object or structure being checked.
void ExpectZeroDefaults(const std::vector<const FProperty*>& Properties,
                        const std::function<const void*(const FProperty&)>& ValueOf, const std::string& Owner)
{
    for (const FProperty* Property : Properties)
    {
        const std::string& Name = Property->GetName();
        const void* Value = ValueOf(*Property);
        // The trace names owner and property in a failure's message; without it, a failed check in
        // this shared loop would not tell which setting broke it.
        SCOPED_TRACE(Owner + "." + Name);
        switch (Property->GetKind())
        {
        case EPropertyKind::Float:
            // These two names are the exceptions among the floats: a scale of 1 and a clip speed
            // of 5 are expected wherever they occur, and any other float has to be 0.
            if (Name == "ModelScale")
            {
                EXPECT_EQ(*static_cast<const float*>(Value), 1.0f);
            }
            else if (Name == "RunClipSpeed")
            {
                EXPECT_EQ(*static_cast<const float*>(Value), 5.0f);
            }
            else
            {
                EXPECT_EQ(*static_cast<const float*>(Value), 0.0f);
            }
            break;
        case EPropertyKind::Int32:
            EXPECT_EQ(*static_cast<const int32*>(Value), 0);
            break;
        case EPropertyKind::Bool:
            // For bFriendlyFire the set contains the name, so false is expected; for a switch
            // missing from the set, true is.
            EXPECT_EQ(*static_cast<const bool*>(Value), !SwitchesThatStartOff.contains(Name));
            EXPECT_EQ(Name.front(), 'b');
            break;
        case EPropertyKind::Array:
            // The element type is unknown here, so the property itself counts the elements behind
            // the untyped pointer.
            EXPECT_EQ(Property->ArrayNum(Value), 0u);
            break;
        case EPropertyKind::SoftObjectPath:
        case EPropertyKind::SoftClassPath:
            EXPECT_TRUE(static_cast<const FSoftObjectPath*>(Value)->IsNull());
            break;
        case EPropertyKind::String:
            EXPECT_TRUE(static_cast<const std::string*>(Value)->empty());
            break;
        case EPropertyKind::Name:
            EXPECT_TRUE(static_cast<const FName*>(Value)->IsNone());
            break;
        default:
            break; // enums, colours and vectors are checked by name below
        }
    }
}

// Runs the shared checks on a fresh object of T, and also holds the class to its ini section name,
// which is "/Script/Vorna." followed by the class name as reflection gives it.
template <class T>
void ExpectClassDefaults()
{
    T* Settings = NewObject<T>();
    const UObject* Object = Settings;
    ExpectZeroDefaults(
        T::StaticClass()->GetAllProperties(),
        [Object](const FProperty& Property) { return Property.ContainerPtrToValuePtr(Object); },
        T::StaticClass()->GetName());
    EXPECT_EQ(Settings->GetSectionName(), "/Script/Vorna." + T::StaticClass()->GetName());
    // Reached even when a check above fails, since EXPECT carries on where ASSERT would return and
    // leave the object behind.
    Settings->DestroyObject();
}
} // namespace

TEST(SettingsDefaults, NumbersZeroListsEmptyAndSwitchesOnUnlessTheyStartOff)
{
    ExpectClassDefaults<UVNPlayerSettings>();
    ExpectClassDefaults<UVNGatewaySettings>();
    ExpectClassDefaults<UVNDropSettings>();
    ExpectClassDefaults<UVNPathwaySettings>();
    ExpectClassDefaults<UVNCreatureSettings>();
    ExpectClassDefaults<UVNOnlineSettings>();
    ExpectClassDefaults<UVNTestCourseSettings>();

    // The shared check takes pointers, so the structure's fields are gathered by address. The
    // addresses are used after the loop, which holds only while the list behind GetProperties
    // stays in place.
    std::vector<const FProperty*> KindFields;
    for (const FProperty& Field : FVNCreatureKind::StaticStruct().GetProperties())
    {
        KindFields.push_back(&Field);
    }
    const FVNCreatureKind Kind;
    const void* KindData = &Kind;
    ExpectZeroDefaults(
        KindFields, [KindData](const FProperty& Field) { return Field.ContainerPtrToValuePtr(KindData); },
        "FVNCreatureKind");

    // The shared loop passes over colours, so this one is checked by hand: black with an alpha of
    // 1, not 0.
    UVNCreatureSettings* Creatures = NewObject<UVNCreatureSettings>();
    EXPECT_EQ(Creatures->EliteColour, FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
    Creatures->DestroyObject();
}
