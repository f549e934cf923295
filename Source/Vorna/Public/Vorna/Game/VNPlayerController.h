// AVNPlayerController: the controller of one player in the world map, and the
// base of the title map's controller. It holds the join ticket until admission,
// says who is admin, carries the admin calls (settings, login, go-to), parties,
// the level, the tuning aids and gateway use to the server, and the replies,
// facing and debug drawings back; its console commands (Vorna...) and the
// process-wide autoplay script drive all of it from a typed line.
//
// Split by concern: VNPlayerController.cpp (play, admin test, wrappers, client
// calls), VNPlayerControllerAdmin.cpp, VNPlayerControllerAids.cpp (tuning aids,
// gateway use), VNPlayerControllerParty.cpp, VNPlayerControllerConsole.cpp and
// VNPlayerControllerAccounts.cpp. The server checks every call again; texts
// from a client are capped before they are read. Game thread only.
#pragma once
#include "Vorna/Game/VNAutoplayScript.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/UI/VNAdminChannel.h"
#include "Vorna/UI/VNMenuPlayer.h"

#include "Framework/PlayerController.h"

#include "World/TimerManager.h"

#include "Core/CoreTypes.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"

#include <string>
#include <vector>

class AVNCharacter;
class AVNGameState;

class AVNPlayerController : public APlayerController, public IVNMenuPlayer, public IVNAdminChannel
{
    VN_CLASS(AVNPlayerController, APlayerController)
public:
    // Admin texts and gateway names longer than this (UTF-16 units) are refused unread.
    static constexpr size_t MaxAdminTextUnits = 128;
    static constexpr const char* NotAnAdminReply = "Not an admin: log in first (F12)";

    // Set by the game mode's InitNewPlayer (at most 256 UTF-16 units), moved out at PostLogin.
    std::string JoinTicket;
    // The join options named the player ("?Name="): that name stands, the start of play keeps it.
    bool bNamedByJoinOptions = false;
    // This player wants markers at creature spawns and the drop search drawn (server side).
    bool bShowSpawns = false;
    bool bShowDrops = false;
    FTimerHandle AutoplayTimer;
    // The state the running autoplay wait ends on, and the world's real time it gives up at.
    EVNAutoplayUntil AutoplayUntil = EVNAutoplayUntil::None;
    double AutoplayGiveUpAt = 0.0;
    // Logged in as admin on this server (replicated to the owner only).
    bool bAdmin = false;
    // The last text that came through ClientAdminSays.
    std::string AdminReply;

    void BeginPlay() override;
    void PawnLeavingGame() override;
    // The engine's handling, then the notice "The server turned you away: <reason>".
    void ClientWasKicked_Implementation(const std::string& KickReason) override;

    // Logged in, or the local player of a process that is no network client.
    bool IsAdmin() const override;
    // Run the server call's body with authority, else send it.
    void AdminChange(const std::string& Key, const std::string& Value) override;
    void AdminReset(const std::string& Key) override;
    void AdminLogin(const std::string& Password) override;
    void AdminGoTo(const std::string& Gateway) override;
    const std::string& GetAdminReply() const override { return AdminReply; }
    // The game state's override list: what the server has changed, as this machine last heard.
    int32 GetChangedSettingCount() const override;

    // Server calls (VNPlayerControllerAdmin.cpp, ...Aids.cpp, ...Party.cpp).
    virtual void ServerAdminChange_Implementation(const std::string& Key, const std::string& Value);
    VN_SERVER_CALL(ServerAdminChange, Reliable)
    virtual void ServerAdminReset_Implementation(const std::string& Key);
    VN_SERVER_CALL(ServerAdminReset, Reliable)
    virtual void ServerAdminLogin_Implementation(const std::string& Password);
    VN_SERVER_CALL(ServerAdminLogin, Reliable)
    virtual void ServerAdminGoTo_Implementation(const std::string& Gateway);
    VN_SERVER_CALL(ServerAdminGoTo, Reliable)
    virtual void ServerInviteToParty_Implementation(AVNPlayerState* Who);
    VN_SERVER_CALL(ServerInviteToParty, Reliable)
    virtual void ServerAnswerInvite_Implementation(bool bAccept);
    VN_SERVER_CALL(ServerAnswerInvite, Reliable)
    virtual void ServerLeaveParty_Implementation();
    VN_SERVER_CALL(ServerLeaveParty, Reliable)
    virtual void ServerSetLevel_Implementation(int32 Level);
    VN_SERVER_CALL(ServerSetLevel, Reliable)
    virtual void ServerTuningAid_Implementation(const std::string& Aid);
    VN_SERVER_CALL(ServerTuningAid, Reliable)
    // Empty: the nearest gateway. Only an admin may name a gateway out of reach.
    virtual void ServerUseGateway_Implementation(const std::string& Name);
    VN_SERVER_CALL(ServerUseGateway, Reliable)

    // What the menus send (VNPlayerControllerParty.cpp).
    bool IsMenuAdmin() const override { return IsAdmin(); }
    void RequestSettingChange(const std::string& Key, const std::string& Value) override { AdminChange(Key, Value); }
    void RequestLevel(int32 Level) override { ServerSetLevel(Level); }
    void RequestInvite(APlayerState* Who) override;
    void RequestAnswerInvite(bool bAccept) override { ServerAnswerInvite(bAccept); }
    void RequestLeaveParty() override { ServerLeaveParty(); }

    // Client calls.
    virtual void ClientAdminSays_Implementation(const std::string& Message);
    VN_CLIENT_CALL(ClientAdminSays, Reliable)
    virtual void ClientFace_Implementation(FRotator Facing);
    VN_CLIENT_CALL(ClientFace, Reliable)
    virtual void ClientShowDrop_Implementation(FVector OnRoute, float Radius, FVector Back,
                                               const std::vector<FVector>& Compared, FVector Landed);
    VN_CLIENT_CALL(ClientShowDrop, Reliable)
    virtual void ClientShowSpawn_Implementation(FVector At, const std::string& What, bool bElite);
    VN_CLIENT_CALL(ClientShowSpawn, Unreliable)

    // Console commands (VNPlayerControllerConsole.cpp, ...Accounts.cpp).
    void VornaAbort();
    void VornaAcceptInvite();
    void VornaAdminGoto(const std::string& Gateway);
    void VornaAdminLogin(const std::string& Password);
    void VornaAdminReset(const std::string& Key);
    void VornaAdminSet(const std::string& Key, const std::string& Value);
    void VornaDiscoverAll();
    void VornaDo(const std::string& What);
    void VornaFire();
    void VornaForgeAuto(int32 Blows);
    void VornaForgeAutoGrind();
    void VornaForgeWatch(int32 Blows, float Every);
    void VornaGod();
    void VornaInviteAll();
    void VornaKillMe();
    void VornaNewCharacter(const std::string& Name);
    void VornaOneHitKills();
    void VornaPlayAs(const std::string& Name, const std::string& Address);
    void VornaSetLevel(int32 Level);
    void VornaShowDrops();
    void VornaShowSpawns();
    void VornaSignIn(const std::string& User);
    void VornaSmithy(int32 Furnace, int32 Anvil, int32 Wheel);
    void VornaUseGateway(const std::string& Name);

    // Runs the autoplay steps up to the next wait (VNPlayerControllerConsole.cpp).
    void RunAutoplayStep();
    // Whether the state an autoplay wait may wait for holds, as this player sees it.
    bool AutoplayStateHolds(EVNAutoplayUntil Until) const;

    // The caller's name in logs: its player name, or this object's name without a player state.
    std::string CallerName() const;
    AVNCharacter* GetVNCharacter() const;

private:
    void NamePlayer();
    void StartAutoplay();
    void SetAutoplayTimer(float Seconds);
    // A wait that ends when Until holds, or after Seconds at most (real time, as every wait).
    void WaitForAutoplayState(EVNAutoplayUntil Until, float Seconds);
    void ArmAutoplayStateCheck();
    void CheckAutoplayState();
    void ShowOnScreen(const std::string& Text, float Seconds);
    std::string AdminLockoutKey() const;
    // Tuning aids (VNPlayerControllerAids.cpp).
    void RunTuningAid(AVNCharacter& Character, const std::string& Aid);
};
