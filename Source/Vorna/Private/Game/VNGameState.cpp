// The game state's publication of overridden settings.
#include "Vorna/Game/VNGameState.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Settings/VNSettingValues.h"
#include "Vorna/Settings/VNSettingsRefresh.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "Net/NetReplication.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

#include <algorithm>

// Overrides is the replicated list: the server fills it in PublishOverrides, and its arrival on a
// client calls OnRep_Overrides.
VN_IMPLEMENT_CLASS(AVNGameState)
VN_REPLICATION(AVNGameState, VN_REP(Overrides).Notify(&ThisClass::OnRep_Overrides))

namespace
{
// Falls back to "Someone" when no admin is given or the controller has no player state.
std::string AdminName(const APlayerController* Admin)
{
    const APlayerState* State = Admin ? Admin->PlayerState : nullptr;
    return State ? State->GetPlayerName() : std::string("Someone");
}

// Reads each value at the time of the call, so it must run after the new settings are applied.
// Gives "A = 1, B = 2" for two keys.
std::string JoinChangedTexts(const std::vector<std::string>& Keys)
{
    std::string Joined;
    for (const std::string& Key : Keys)
    {
        Joined += (Joined.empty() ? "" : ", ") + Key + " = " + GetSettingText(Key);
    }
    return Joined;
}
} // namespace

// Changes one setting on the server and publishes it. Returns true when the value was accepted,
// even if nothing changed; without authority it returns false and leaves OutError as it was.
bool AVNGameState::SetOverride(const std::string& Key, const std::string& Value, APlayerController* Admin,
                               std::string& OutError)
{
    if (!HasAuthority())
    {
        return false;
    }
    // Read before SetSetting, which replaces it; the message needs both the old and the new text.
    const std::string Old = GetSettingText(Key);
    if (!SetSetting(Key, Value, &OutError))
    {
        VN_LOG(LogVornaAdmin, Warning, "%s: refused %s = %s (%s)", AdminName(Admin).c_str(), Key.c_str(),
               Value.c_str(), OutError.c_str());
        return false;
    }
    const std::string New = GetSettingText(Key);
    // New is read back from the setting, not taken from what was typed. If only the case differs,
    // as in "True" and "true", nothing is published and no one gets a message.
    if (!VNString::EqualsIgnoreCase(Old, New))
    {
        PublishOverrides({Key}, Admin, VNPrintf("%s %s -> %s", Key.c_str(), Old.c_str(), New.c_str()));
    }
    return true;
}

// An empty key resets everything, a given key only that one. A key that isn't overridden is left
// alone without a message.
void AVNGameState::ResetOverrides(const std::string& Key, APlayerController* Admin)
{
    if (!HasAuthority())
    {
        return;
    }
    if (!Key.empty())
    {
        if (IsSettingOverridden(Key))
        {
            RestoreSetting(Key);
            PublishOverrides({Key}, Admin, VNPrintf("%s back to %s", Key.c_str(), GetSettingText(Key).c_str()));
        }
        return;
    }
    // The keys are collected before the reset, because afterwards they are no longer among the
    // overrides and the world couldn't be told which settings changed.
    std::vector<std::string> Keys;
    for (const auto& [OverriddenKey, Text] : CurrentOverrides())
    {
        Keys.push_back(OverriddenKey);
    }
    RestoreAllSettings();
    PublishOverrides(Keys, Admin, "every setting back to Project Settings");
}

// Rebuilds the whole replicated list from the settings in force instead of patching it, so a reset
// key simply drops out. Then it applies the changed keys to this world and reports. An empty
// WhatChanged publishes silently, as BeginPlay does.
void AVNGameState::PublishOverrides(const std::vector<std::string>& ChangedKeys, APlayerController* Admin,
                                    const std::string& WhatChanged)
{
    // CurrentOverrides is ordered by key ignoring case already.
    std::vector<FVNSettingOverride> Published;
    for (const auto& [Key, Text] : CurrentOverrides())
    {
        Published.push_back({Key, Text});
    }
    Overrides = std::move(Published);
    ApplySettingsToWorld(GetWorld(), ChangedKeys);
    if (WhatChanged.empty())
    {
        return;
    }
    const std::string Name = AdminName(Admin);
    // The number counts all overrides now in force, not the keys of this change.
    VN_LOG(LogVornaAdmin, Log, "%s changed %s (%d settings changed now)", Name.c_str(), WhatChanged.c_str(),
           static_cast<int32>(Overrides.size()));
    // A change without an admin behind it is logged but not shown to players.
    if (Admin)
    {
        TellOtherPlayers(Admin, VNPrintf("Admin %s changed %s", Name.c_str(), WhatChanged.c_str()));
    }
}

void AVNGameState::TellOtherPlayers(const APlayerController* Admin, const std::string& Line)
{
    for (AVNCharacter* Character : GetWorld()->GetActorsOfClass<AVNCharacter>())
    {
        // Compares controllers, so the admin's own character is skipped; a character no player
        // controls isn't.
        if (Character->GetController() != Admin && Character->TravelComp)
        {
            Character->TravelComp->ShowMessage(Line, 4.0f);
        }
    }
}

// Runs both when the list arrives and from a client's BeginPlay. ClientCopy decides whether there
// is anything to apply; no result or an empty one logs nothing.
void AVNGameState::OnRep_Overrides()
{
    const std::optional<std::vector<std::string>> Changed =
        ClientCopy.ApplyServerList(GetWorld(), HasAuthority(), Overrides);
    if (Changed && !Changed->empty())
    {
        VN_LOG(LogVornaAdmin, Log, "Copied the server's settings (%d changed there): %s",
               static_cast<int32>(Overrides.size()), JoinChangedTexts(*Changed).c_str());
    }
}

void AVNGameState::BeginPlay()
{
    Super::BeginPlay();
    if (HasAuthority())
    {
        // Overrides set before this game state began play are already in the settings but not in
        // its list. Publishing here gives them to clients that join; no keys are named, as none
        // has just changed.
        PublishOverrides({}, nullptr, "");
    }
    else
    {
        // The list may have arrived before play began, so it is applied again here instead of
        // waiting for the next change.
        OnRep_Overrides();
    }
}

void AVNGameState::EndPlay(EEndPlayReason Reason)
{
    // Undoes through the same object that applied the server's list, before the base class ends
    // play.
    ClientCopy.RestoreAtEndOfPlay();
    Super::EndPlay(Reason);
}
