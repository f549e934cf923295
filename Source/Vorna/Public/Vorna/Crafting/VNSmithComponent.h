// UVNSmithComponent: the forging work of one character at a smithy's stations.
// Every character carries one ("Smith"); while it works at a station the
// character hands its move, look and turn input and its buttons to it.
//
// It owns the player's bar (Workpiece, spawned and destroyed here) and the list of
// pieces made (Forged, owner only), and two halves with their own state: the
// controls (FVNSmithControls: what the owning machine's input steers, its views
// and uploads; the input operations here forward to it) and the server's guard
// (FVNSmithGuard: the station taken and its reach, the blow's cooldown, grinding
// time against the server's clock, the client's numbers). Everything that changes
// the bar runs on the server and asks the guard first. Lines for the player go out
// through OnOwnerMessage, which the character binds to its message line. The
// smithy owns the close-up cameras; the controls only move and pick them.
#pragma once
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarGrinding.h"
#include "Vorna/Crafting/VNBlowSpot.h"
#include "Vorna/Crafting/VNSmithControls.h"
#include "Vorna/Crafting/VNSmithGuard.h"
#include "Vorna/Crafting/VNSmithTypes.h"
#include "Vorna/Crafting/VNSmithy.h"

#include "Net/NetReplication.h"
#include "World/ActorComponent.h"

#include "Object/MulticastDelegate.h"
#include "Object/Replicated.h"
#include "Object/WeakObjectPtr.h"

#include "Core/Transform.h"
#include "Core/Vector.h"
#include "Core/Vector2D.h"

#include <string>
#include <vector>

class AVNWorkpiece;
class UCameraComponent;

class UVNSmithComponent : public UActorComponent
{
    VN_CLASS(UVNSmithComponent, UActorComponent)
public:
    UVNSmithComponent();

    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime) override;

    // The owning machine's controls and the server's guard.
    FVNSmithControls& GetControls() { return Controls; }
    const FVNSmithControls& GetControls() const { return Controls; }
    const FVNSmithSteer& Steered() const { return Controls.Steered(); }
    FVNSmithGuard& GetGuard() { return Guard; }

    // Input side, on the owning machine: what the character's station hand-off calls.
    bool Interact() { return Controls.Interact(); }
    void Pick(int32 Pattern, int32 Material) { Controls.Pick(Pattern, Material); }
    void AddLookInput(const FVector2D& Look) { Controls.AddLookInput(Look); }
    void AddMoveInput(float Forward, float Right) { Controls.AddMoveInput(Forward, Right); }
    void AddTurnInput(float Notches) { Controls.AddTurnInput(Notches); }
    void BeginCharge(int32 Button) { Controls.BeginCharge(Button); }
    void ReleaseCharge(int32 Button) { Controls.ReleaseCharge(Button); }
    void SetGrinding(bool bOn) { Controls.SetGrinding(bOn); }
    void SelectTool(int32 Slot) { Controls.SelectTool(Slot); }
    void ToggleEdge() { Controls.ToggleEdge(); }
    void ToggleInspect() { Controls.ToggleInspect(); }
    void SetAim(float Share) { Controls.SetAim(Share); }
    void SetAcross(float Metres) { Controls.SetAcross(Metres); }
    void SetBrush(float Share) { Controls.SetBrush(Share); }
    void SetCursor(const FVector2D& Centimetres) { Controls.SetCursor(Centimetres); }
    void SetLocalPose(const FVNBarPose& Pose) { Controls.SetLocalPose(Pose); }
    void SetTool(EVNSmithTool NewTool) { Controls.SetTool(NewTool); }
    bool Blow(EVNBlow Type, float Charge) { return Controls.Blow(Type, Charge); }
    float ChargeShare() const { return Controls.ChargeShare(); }
    bool CursorPointOnBar(FVector& OutPoint) const { return Controls.CursorPointOnBar(OutPoint); }
    // At the wheel with a soft bar that floats in the close-up view.
    bool IsFloatingAtGrinder() const;
    // The smithy the local view belongs to: the bar's, else the nearest one; null when none exists.
    AVNSmithy* FindNearestSmithy() const;

    // Tuning aids. The test smith strikes up to Blows planned blows on the server, a few
    // each frame so no other player waits, and reports when done; its grinding runs at once.
    void StartTestSmithBlows(int32 Blows);
    bool IsTestSmithBlowing() const { return TestBlowsLeft > 0; }
    void TestSmithGrind();
    // On the owning machine: planned blows through the normal blow path, one every Every seconds.
    void StartForgeWatch(int32 Blows, float Every) { Controls.StartForgeWatch(Blows, Every); }
    bool IsWatching() const { return Controls.IsWatching(); }
    // How far the bar's outline is covered, for the test smith's reports.
    std::string CoverageReport(const char* NotCovered) const;

    // Server work
    bool UseStation(AVNSmithy* Smithy, EVNStation Station);
    bool PickBar(AVNSmithy* Smithy, int32 Pattern, int32 Material);
    bool StrikeBlow(const FVector2D& Cursor, const FVNBarPose& WithPose, EVNBlow Type, float Charge, float Brush);
    void GrindPiece(float Aim, float Seconds, EVNGrindMode Mode, float Across, float Angle);
    bool GrindAtPad(const FVector2D& Cursor, const FVNBarPose& WithPose, float Seconds, EVNGrindMode Mode, float Brush);
    void SetBarPose(const FVNBarPose& NewPose);
    void LeaveStation();
    void FinishPiece();
    void ShowToOwner(const std::string& Text, float Seconds) const;
    // The world's seconds (0 without a world).
    double Now() const;

    // Server calls: each checks its numbers and forwards. Cursors travel as vectors (Z unused).
    virtual void ServerUse_Implementation(AVNSmithy* Smithy, EVNStation Station);
    VN_SERVER_CALL(ServerUse, Reliable)
    virtual void ServerPick_Implementation(AVNSmithy* Smithy, int32 Pattern, int32 Material);
    VN_SERVER_CALL(ServerPick, Reliable)
    virtual void ServerLeave_Implementation();
    VN_SERVER_CALL(ServerLeave, Reliable)
    virtual void ServerBlow_Implementation(FVector AtCursor, FVNBarPose WithPose, EVNBlow Type, float Charge,
                                           float WithBrush);
    VN_SERVER_CALL(ServerBlow, Reliable)
    virtual void ServerGrind_Implementation(float AtAim, float Across, float Angle, float Seconds, EVNGrindMode Mode);
    VN_SERVER_CALL(ServerGrind, Reliable)
    virtual void ServerGrindAt_Implementation(FVector AtCursor, FVNBarPose WithPose, float Seconds, EVNGrindMode Mode,
                                              float WithBrush);
    VN_SERVER_CALL(ServerGrindAt, Reliable)
    virtual void ServerPose_Implementation(FVNBarPose NewPose);
    VN_SERVER_CALL(ServerPose, Unreliable)

    // The most pieces Forged keeps; the oldest go first.
    static constexpr int32 MaxForged = 64;

    // Replicated. Weak: the world may end the bar before its smith.
    TReplicated<TWeakObjectPtr<AVNWorkpiece>> Workpiece;
    // Owner only: the station the player stays at (None, Anvil or Grinder).
    TReplicated<EVNStation> WorkingAt = EVNStation::None;
    // Owner only: every piece made, oldest first, at most MaxForged.
    TReplicated<std::vector<FVNForgedItem>> Forged;

    // The test smith's blows still to strike, and struck so far (server).
    int32 GetTestBlowsLeft() const { return TestBlowsLeft; }
    int32 GetTestBlowsStruck() const { return TestBlowsStruck; }
    void StopTestSmithBlows() { TestBlowsLeft = 0; }
    // Wall-clock seconds the test smith may take of one server frame.
    static constexpr double TestSmithFrameBudget = 0.004;

    // A line for this player and how long it shows; the character binds its message line.
    TMulticastDelegate<const std::string&, float> OnOwnerMessage;

private:
    FVNSmithControls Controls;
    FVNSmithGuard Guard;
    // What this smith's blows keep between one and the next (its own, never another smith's).
    FVNBlowWorkspace BlowWorkspace;
    int32 TestBlowsLeft = 0;
    int32 TestBlowsStruck = 0;

    // The owner is a pawn this machine controls.
    bool IsLocalSmith() const;
    void StepTestSmithSlices();
    bool UseFurnace(AVNSmithy& Smithy);
    bool UseAnvil(AVNSmithy& Smithy);
    bool UseQuench(AVNSmithy& Smithy);
    bool UseGrinder(AVNSmithy& Smithy);
    bool StrikeCut(const FVNBlowSpot& Spot);
    bool StrikeHammer(const FVNBlowSpot& Spot, float Charge, float Brush);
    bool CanGrindAtWheel() const;
    void DestroyWorkpiece();
    // One planned blow struck straight on the bar; false when the planner found none.
    bool StrikeTestSmithBlow();
    void FinishTestSmithBlows();
};
