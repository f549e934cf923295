// APlayerController: the controller of one human player. On the server it
// exists for every player; on a client only for the local one. It owns the
// player's HUD (local players only), runs console commands and carries the
// engine's calls between the player's machine and the server.
#pragma once
#include "Framework/Controller.h"
#include "Framework/ViewTargetBlend.h"

#include "Net/NetReplication.h"

#include "Object/WeakObjectPtr.h"

#include <memory>
#include <string>

class AHUD;
class FInputState;
class UEnhancedInputLocalPlayerSubsystem;
class UNetConnection;

// What the view layer keeps for one player between frames (the last view, a held outgoing view);
// its real type is the view layer's own.
struct FPlayerViewMemory
{
    virtual ~FPlayerViewMemory() = default;
};

class APlayerController : public AController
{
    VN_CLASS(APlayerController, AController)
public:
    APlayerController();

    // Local: the player sits at this machine (no connection, or the client's own controller).
    bool IsLocalController() const override;
    bool IsLocallyControlledForCalls() const override { return IsLocalController(); }
    // The server's link to a remote player; null for local players.
    UNetConnection* NetConnection = nullptr;
    // Set on a client for its own controller.
    bool bIsClientLocalController = false;

    // Names the player: an empty name is not sent; the server's game mode decides.
    virtual void SetName(const std::string& NewName);
    virtual void ServerChangeName_Implementation(const std::string& NewName);
    VN_SERVER_CALL(ServerChangeName, Reliable)

    // The server turned this player away; the connection closes after it.
    virtual void ClientWasKicked_Implementation(const std::string& KickReason);
    VN_CLIENT_CALL(ClientWasKicked, Reliable)
    const std::string& GetLastKickReason() const { return LastKickReason; }

    // Called when the player leaves, before the game mode's Logout: the pawn goes with it.
    virtual void PawnLeavingGame();

    // Runs one console line (exec functions of this controller, then engine commands).
    virtual std::string ConsoleCommand(const std::string& Command, bool bWriteToLog = true);

    AHUD* GetHUD() const { return MyHUD; }
    template <class T>
    T* GetHUD() const { return Cast<T>(MyHUD); }
    void SetHUD(AHUD* InHUD) { MyHUD = InHUD; }

    // What this player looks through: the actor set here while it lives, else the pawn; null when
    // there is neither (a local viewport then flies a free camera).
    void SetViewTarget(AActor* NewViewTarget) { SetViewTargetWithBlend(NewViewTarget); }
    AActor* GetViewTarget() const;
    // The same, with the view passing from the target seen now to the new one over BlendTime seconds
    // (at once when BlendTime <= 0). GetViewTarget answers the new target at once; only the view blends.
    // Not locked, the outgoing view keeps moving with its target; a blend begun mid-blend starts from
    // the view last seen.
    void SetViewTargetWithBlend(AActor* NewViewTarget, float BlendTime = 0.0f,
                                EViewTargetBlendFunction BlendFunction = EViewTargetBlendFunction::Linear,
                                float BlendExp = FViewTargetBlendParams::DefaultExponent, bool bLockOutgoing = false);
    const FViewTargetBlend& GetViewTargetBlend() const { return ViewBlend; }
    // The view layer's memory for this player: a cache filled while the view is worked out.
    FPlayerViewMemory* GetViewMemory() const { return ViewMemory.get(); }
    void SetViewMemory(std::unique_ptr<FPlayerViewMemory> Memory) const { ViewMemory = std::move(Memory); }

    // The local player's input: its mapping contexts (null for a remote player's controller).
    UEnhancedInputLocalPlayerSubsystem* GetInputSubsystem();
    // One frame of the local player's keys, before the world ticks: a newly possessed local pawn
    // is restarted first, then the actions' events go to the pawn's input component.
    void ProcessPlayerInput(const FInputState& Input);
    // View turns from the pawn's handlers, applied at once; pitch stays within +-89 degrees.
    void AddYawInput(float Degrees);
    void AddPitchInput(float Degrees);
    static constexpr float ViewPitchLimit = 89.0f;

    // Input: the mouse cursor and what receives input (the UI layer reads these).
    bool bShowMouseCursor = false;
    bool bUIOnlyInput = false;

    // The address of the player's machine without its port; empty for local players.
    std::string GetRemoteAddress() const;

    void Tick(float DeltaSeconds) override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void RestartLocalPawnWhenNew();

    AHUD* MyHUD = nullptr;
    UEnhancedInputLocalPlayerSubsystem* InputSubsystem = nullptr;
    // The pawn last restarted for this player's input.
    TWeakObjectPtr<APawn> RestartedPawn;
    std::string LastKickReason;
    TWeakObjectPtr<AActor> ViewTarget;
    FViewTargetBlend ViewBlend;
    mutable std::unique_ptr<FPlayerViewMemory> ViewMemory;
};
