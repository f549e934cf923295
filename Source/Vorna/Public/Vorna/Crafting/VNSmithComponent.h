// UVNSmithComponent: the forging work of one character at a smithy's stations.
// Every character carries one ("Smith"); while it works at a station the
// character hands its move, look and turn input and its buttons to it.
//
// It owns the player's bar (Workpiece, spawned and destroyed here) and the list of
// pieces made (Forged, owner only). Everything that changes the bar runs on the
// server and checks again what the client sent: reach, station, the bar's state,
// the blow's cooldown, grinding time against the server's clock, and finite numbers.
// Lines for the player go out through OnOwnerMessage, which the character binds to
// its message line.
#pragma once
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarGrinding.h"
#include "Vorna/Crafting/VNBlowSpot.h"
#include "Vorna/Crafting/VNSmithTypes.h"
#include "Vorna/Crafting/VNSmithy.h"

#include "Net/NetReplication.h"
#include "World/ActorComponent.h"

#include "Object/MulticastDelegate.h"
#include "Object/WeakObjectPtr.h"

#include "Core/Vector.h"
#include "Core/Vector2D.h"

#include <string>
#include <vector>

class AVNWorkpiece;

class UVNSmithComponent : public UActorComponent
{
    VN_CLASS(UVNSmithComponent, UActorComponent)
public:
    UVNSmithComponent();

    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime) override;

    // Input side: what the character's station hand-off calls.
    bool Interact();
    void AddMoveInput(float, float) {}
    void AddLookInput(const FVector2D&) {}
    void AddTurnInput(float) {}
    void BeginCharge(int32) {}
    void ReleaseCharge(int32) {}
    void SetGrinding(bool) {}
    void SelectTool(int32) {}
    void ToggleEdge() {}
    void ToggleInspect() {}
    // Scripted input (VNSmithScriptedInput.cpp): the picker's choice at the nearest workbench, the
    // anvil cursor (each axis within 75 cm), the steered pose (X within 30 cm, Y within 55 cm), the
    // grinder's across offset (within 0.12 m) and the brush (BrushMin..BrushMax).
    void Pick(int32 PatternIndex, int32 MetalIndex);
    void SetCursor(const FVector2D& Point);
    void SetLocalPose(const FVNBarPose& Pose);
    void SetAcross(float Metres);
    void SetBrush(float Size);
    // A blow at the cursor with the local pose, after the client's full cooldown; false when dropped.
    bool Blow(EVNBlow Type, float Charge);

    // Tuning aids. The test smith strikes up to Blows planned blows on the server, a few
    // each frame so no other player waits, and reports when done; its grinding runs at once.
    void StartTestSmithBlows(int32 Blows);
    bool IsTestSmithBlowing() const { return TestBlowsLeft > 0; }
    void TestSmithGrind();
    // On the owning machine: planned blows through the normal blow path, one every Every seconds.
    void StartForgeWatch(int32 Blows, float Every);
    bool IsWatching() const { return WatchBlowsLeft > 0; }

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
    // Grinding time a smith may bank ahead of the server's clock, seconds: a chunk's worth
    // and a little for a late packet, so sending faster never grinds faster.
    static constexpr double GrindBankSeconds = 0.4;
    // The longest chunk of grinding one call may claim.
    static constexpr float MaxGrindChunk = 0.3f;

    // Replicated. Weak: the world may end the bar before its smith.
    TWeakObjectPtr<AVNWorkpiece> Workpiece;
    // Owner only: the station the player stays at (None, Anvil or Grinder).
    EVNStation WorkingAt = EVNStation::None;
    // Owner only: every piece made, oldest first, at most MaxForged.
    std::vector<FVNForgedItem> Forged;

    // Where the grinding wheel touches along the bar, as a share of its length.
    float GrindAim = 0.5f;
    FVNBarPose LocalPose;
    // The floating piece's roll toward an edge, degrees.
    float RollAngle = 0.0f;
    // The free inspection view is on.
    bool bInspecting = false;
    // Where the hammer falls over the anvil, cm, and the hammer's size share.
    FVector2D Cursor = FVector2D(0.0, 0.0);
    float Brush = 1.0f;
    // The grinder's offset across the bar, metres.
    float Across = 0.0f;
    // No blow is sent before this world time.
    double NextBlowAt = 0.0;
    // What this smith's blows keep between one and the next (its own, never another smith's).
    FVNBlowWorkspace BlowWorkspace;

    // Server only
    TWeakObjectPtr<AVNSmithy> WorkSmithy;
    double LastServerBlowAt = -1000.0;
    double LastTooThinAt = -1000.0;
    double LastGrindRefusalAt = -1000.0;
    // The grinding time banked and when it was last topped up from the server's clock.
    double GrindBank = 0.0;
    double LastGrindAt = -1000.0;

    // The test smith's blows still to strike, and struck so far (server).
    int32 TestBlowsLeft = 0;
    int32 TestBlowsStruck = 0;
    // Wall-clock seconds the test smith may take of one server frame.
    static constexpr double TestSmithFrameBudget = 0.004;
    // The forge watch (owning machine).
    int32 WatchBlowsLeft = 0;
    float WatchEvery = 0.0f;
    double NextWatchAt = 0.0;
    int32 WatchBlowsStruck = 0;

    // A line for this player and how long it shows; the character binds its message line.
    TMulticastDelegate<const std::string&, float> OnOwnerMessage;

private:
    double Now() const;
    bool UseFurnace(AVNSmithy& Smithy);
    bool UseAnvil(AVNSmithy& Smithy);
    bool UseQuench(AVNSmithy& Smithy);
    bool UseGrinder(AVNSmithy& Smithy);
    bool StrikeCut(const FVNBlowSpot& Spot);
    bool StrikeHammer(const FVNBlowSpot& Spot, float Charge, float Brush);
    // The smith still stands in reach of its smithy's station.
    bool InReachOf(EVNStation Station) const;
    bool CanGrindAtWheel() const;
    // Grinding seconds the server's clock allows for a chunk that claims Seconds.
    float GrantGrindSeconds(float Seconds);
    void DestroyWorkpiece();
    // One planned blow struck straight on the bar; false when the planner found none.
    bool StrikeTestSmithBlow();
    void FinishTestSmithBlows();
    void StepForgeWatch(double Time);
    std::string CoverageReport(const char* NotCovered) const;
};
