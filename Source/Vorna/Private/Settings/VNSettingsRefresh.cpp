// The re-read hooks: which parts of the settings changed keys touch, and telling
// each world's listeners of those parts.
#include "Vorna/Settings/VNSettingsRefresh.h"

#include "Vorna/Settings/VNSettingCatalogue.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include <algorithm>

// Lets objects in a world hear when settings they depend on have changed. Listeners bind to the
// delegate of a part, which is a section or one group in it. When settings change,
// ApplySettingsToWorld passes the changed keys to the world's listeners object, which broadcasts
// each bound part that a key falls in.
VN_IMPLEMENT_CLASS(UVNSettingsListeners)

namespace
{
bool RowIsIn(const FVNSettingRow& Row, std::string_view Section, std::string_view Group)
{
    // An empty group stands for the whole section. Names must match in case.
    return Row.Section == Section && (Group.empty() || Row.Group == Group);
}
} // namespace

bool SettingKeysTouch(std::span<const std::string> ChangedKeys, std::string_view Section, std::string_view Group)
{
    return std::any_of(ChangedKeys.begin(), ChangedKeys.end(), [&](const std::string& Key) {
        // Keys without a catalogue row touch nothing.
        const FVNSettingRow* Row = FindSettingRow(Key);
        return Row && RowIsIn(*Row, Section, Group);
    });
}

UVNSettingsListeners* UVNSettingsListeners::Of(const UWorld* World)
{
    return World ? World->GetSubsystem<UVNSettingsListeners>() : nullptr;
}

TMulticastDelegate<>& UVNSettingsListeners::OnChanged(std::string_view Section, std::string_view Group)
{
    for (const std::unique_ptr<FPart>& Part : Parts)
    {
        if (Part->Section == Section && Part->Group == Group)
        {
            return Part->Changed;
        }
    }
    // Each part has its own heap allocation, so the returned reference stays good when Parts
    // grows.
    Parts.push_back(std::make_unique<FPart>());
    Parts.back()->Section = Section;
    Parts.back()->Group = Group;
    return Parts.back()->Changed;
}

void UVNSettingsListeners::RemoveAll(const UObject* Listener)
{
    for (const std::unique_ptr<FPart>& Part : Parts)
    {
        // The part itself stays, even with no listener left; Tell skips it.
        Part->Changed.RemoveAll(Listener);
    }
}

void UVNSettingsListeners::Tell(std::span<const std::string> ChangedKeys)
{
    // By index over the parts present now: a listener may ask for a new part.
    const size_t Count = Parts.size();
    for (size_t Index = 0; Index < Count; ++Index)
    {
        // Refers to the part, not to its slot in Parts, which can move if a listener adds a part
        // during the broadcast.
        FPart& Part = *Parts[Index];
        if (Part.Changed.IsBound() && SettingKeysTouch(ChangedKeys, Part.Section, Part.Group))
        {
            Part.Changed.Broadcast();
        }
    }
}

void ApplySettingsToWorld(UWorld* World, std::span<const std::string> ChangedKeys)
{
    if (UVNSettingsListeners* Listeners = UVNSettingsListeners::Of(World))
    {
        Listeners->Tell(ChangedKeys);
    }
}

// One game world that isn't a client is enough; with only client worlds, or no game world, the
// answer is false.
bool HasAuthoritativeWorld()
{
    for (const UWorld* World : GetAllWorlds())
    {
        if (World->IsGameWorld() && World->GetNetMode() != ENetMode::Client)
        {
            return true;
        }
    }
    return false;
}
