// How a world picks up settings an admin changed. Most settings are read at the
// moment of use and need nothing; actors that copy settings into themselves
// listen to the part they copy: a whole section (characters: "Player") or one
// group of a section (gateways: the group "Portal" of "Gateways"). Each world
// keeps its own listeners in UVNSettingsListeners; ApplySettingsToWorld tells
// the parts the changed keys touch. A listener binds in PostInitializeComponents
// and unbinds in EndPlay; one destroyed meanwhile is skipped. Game thread only.
#pragma once
#include "World/Subsystems.h"

#include "Object/MulticastDelegate.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class UWorld;

// True when a changed key has a catalogue row in Section (and in Group, when one is
// given). Keys without a row ask for nothing.
bool SettingKeysTouch(std::span<const std::string> ChangedKeys, std::string_view Section, std::string_view Group = {});

class UVNSettingsListeners : public UWorldSubsystem
{
    VN_CLASS(UVNSettingsListeners, UWorldSubsystem)
public:
    // The world's listeners; null without a world.
    static UVNSettingsListeners* Of(const UWorld* World);

    // The event of one part of the settings (an empty group: the whole section).
    TMulticastDelegate<>& OnChanged(std::string_view Section, std::string_view Group = {});
    // Unbinds Listener from every part.
    void RemoveAll(const UObject* Listener);
    // Tells every part the keys touch, in the order the parts were first asked for; a part
    // first asked for while they are told hears from the next change.
    void Tell(std::span<const std::string> ChangedKeys);

private:
    struct FPart
    {
        std::string Section;
        std::string Group;
        TMulticastDelegate<> Changed;
    };
    // By pointer: an event handed out stays where it is when parts are added.
    std::vector<std::unique_ptr<FPart>> Parts;
};

// Tells World's listeners what the changed keys ask them to re-read; nothing without a world.
void ApplySettingsToWorld(UWorld* World, std::span<const std::string> ChangedKeys);

// True when the process holds a game world that is not a network client. The
// settings default objects are shared by every world of the process, so a client
// world beside such a world must neither copy its server's overrides nor put
// project values back.
bool HasAuthoritativeWorld();
