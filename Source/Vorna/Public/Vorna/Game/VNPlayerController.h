// AVNPlayerController: the controller of one player in the world map, and the
// base of the title map's controller. It holds the join ticket until admission
// and owns three components that carry the player's calls to the server: the
// admin calls ("Admin": settings, login, go-to, who is admin, the replies), the
// party calls ("Party": parties and the level) and the tuning aids ("Aids").
// It keeps the gateway use, the facing and debug drawings sent back, and its
// console commands (Vorna...) and the process-wide autoplay script, which drive
// all of it from a typed line; the calls the menus and console know by name
// forward to the component that owns them.
//
// Split by concern: VNPlayerController.cpp (play, forwarding, client calls),
// VNPlayerControllerGateway.cpp, VNPlayerControllerConsole.cpp and
// VNPlayerControllerAccounts.cpp. Game thread only.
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
class UVNAdminCalls;
class UVNPartyCalls;
class UVNTuningAidCalls;

class AVNPlayerController : public APlayerController, public IVNMenuPlayer, public IVNAdminChannel
{
    VN_CLASS(AVNPlayerController, APlayerController)
public:
    AVNPlayerController();

    // Set by the game mode's InitNewPlayer (at most 256 UTF-16 units), moved out at PostLogin.
    std::string JoinTicket;
    // The join options named the player ("?Name="): that name stands, the start of play keeps it.
    bool bNamedByJoinOptions = false;

    void BeginPlay() override;
    void PawnLeavingGame() override;
    // The engine's handling, then the notice "The server turned you away: <reason>".
    void ClientWasKicked_Implementation(const std::string& KickReason) override;

    UVNAdminCalls* GetAdminCalls() const { return AdminCalls; }
    UVNPartyCalls* GetPartyCalls() const { return PartyCalls; }
    UVNTuningAidCalls* GetTuningAids() const { return TuningAids; }

    // The admin channel of the panel, on the admin calls: each runs in place with authority.
    bool IsAdmin() const override;
    void AdminChange(const std::string& Key, const std::string& Value) override;
    void AdminReset(const std::string& Key) override;
    void AdminLogin(const std::string& Password) override;
    void AdminGoTo(const std::string& Gateway) override;
    const std::string& GetAdminReply() const override;
    // The game state's override list: what the server has changed, as this machine last heard.
    int32 GetChangedSettingCount() const override;

    // The server calls by their names, each on the component that carries it.
    void ServerAdminChange(const std::string& Key, const std::string& Value);
    void ServerAdminReset(const std::string& Key);
    void ServerAdminLogin(const std::string& Password);
    void ServerAdminGoTo(const std::string& Gateway);
    void ServerInviteToParty(AVNPlayerState* Who);
    void ServerAnswerInvite(bool bAccept);
    void ServerLeaveParty();
    void ServerSetLevel(int32 Level);
    void ServerTuningAid(const std::string& Aid);
    void ClientAdminSays(const std::string& Message);

    // What the menus send.
    bool IsMenuAdmin() const override { return IsAdmin(); }
    void RequestSettingChange(const std::string& Key, const std::string& Value) override { AdminChange(Key, Value); }
    void RequestLevel(int32 Level) override { ServerSetLevel(Level); }
    void RequestInvite(APlayerState* Who) override;
    void RequestAnswerInvite(bool bAccept) override { ServerAnswerInvite(bAccept); }
    void RequestLeaveParty() override { ServerLeaveParty(); }

    // Client calls.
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
    UVNAdminCalls* AdminCalls = nullptr;
    UVNPartyCalls* PartyCalls = nullptr;
    UVNTuningAidCalls* TuningAids = nullptr;
    FTimerHandle AutoplayTimer;
    // The state the running autoplay wait ends on, and the world's real time it gives up at.
    EVNAutoplayUntil AutoplayUntil = EVNAutoplayUntil::None;
    double AutoplayGiveUpAt = 0.0;

    void NamePlayer();
    void StartAutoplay();
    void SetAutoplayTimer(float Seconds);
    // A wait that ends when Until holds, or after Seconds at most (real time, as every wait).
    void WaitForAutoplayState(EVNAutoplayUntil Until, float Seconds);
    void ArmAutoplayStateCheck();
    void CheckAutoplayState();
    void ShowOnScreen(const std::string& Text, float Seconds);
};
