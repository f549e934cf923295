// AVNGameState: the world game mode's game state. Besides the engine's player
// list and server time it carries the server's overridden settings to every
// client: on the server it changes and resets settings for an admin through the
// process's override layer, publishes the sorted list and tells the other
// players; on a client it copies each arriving list (FVNClientSettingsCopy
// decides whether this process may) and puts the project values back when play
// ends. Game thread only.
#pragma once
#include "Vorna/Settings/VNClientSettingsCopy.h"
#include "Vorna/Settings/VNSettingOverrides.h"

#include "Framework/GameStateBase.h"

#include "Object/Replicated.h"

#include <string>
#include <string_view>
#include <vector>

class APlayerController;

class AVNGameState : public AGameStateBase
{
    VN_CLASS(AVNGameState, AGameStateBase)
public:
    // Server only: true when the override layer stored the value; a visible change is published.
    bool SetOverride(const std::string& Key, const std::string& Value, APlayerController* Admin, std::string& OutError);
    // Server only: one key (when overridden), or every key for an empty one, back to the project value.
    void ResetOverrides(const std::string& Key, APlayerController* Admin);
    // Server: rebuilds Overrides, lets the world pick up the change, logs and tells the players.
    void PublishOverrides(const std::vector<std::string>& ChangedKeys, APlayerController* Admin,
                          const std::string& WhatChanged);
    // Client: applies the replicated list.
    void OnRep_Overrides();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // Every key the server has overridden with its current text, sorted by key ignoring case.
    TReplicated<std::vector<FVNSettingOverride>> Overrides;
    bool HasCopiedServerSettings() const { return ClientCopy.HasCopied(); }

private:
    void TellOtherPlayers(const APlayerController* Admin, const std::string& Line);

    FVNClientSettingsCopy ClientCopy;
};
