// UVNSmithComponent: the forging work of one character at a smithy's stations.
// Every character carries one ("Smith"); while it works at a station the
// character hands its move, look and turn input and its buttons to it.
//
// It owns the player's bar (Workpiece, spawned and destroyed here) and the list of
// pieces made (Forged, owner only). Everything that changes the bar runs on the
// server and checks again what the client sent: reach, station, the bar's state,
// the blow's cooldown, grinding time against the server's clock, and finite numbers.
// Lines for the player go out through OnOwnerMessage, which the character binds to
// its message line. On the owning machine it also keeps what the input steers (cursor,
// pose, charge, tool, wheel aim, inspection) and looks through the station's close-up
// camera of its smithy; the smithy owns the cameras, this only moves and picks them.
#pragma once
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarGrinding.h"
#include "Vorna/Crafting/VNBlowSpot.h"
#include "Vorna/Crafting/VNSmithGuard.h"
#include "Vorna/Crafting/VNSmithTypes.h"
#include "Vorna/Crafting/VNSmithy.h"

#include "Net/NetReplication.h"
#include "World/ActorComponent.h"

#include "Object/MulticastDelegate.h"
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

    // Input side, on the owning machine: what the character's station hand-off calls. Input
    // at the wrong station or in the wrong state is ignored; the server work says why it refuses.
    // At the workbench without a bar it opens the forge picker of the local player's HUD.
    bool Interact();
    // False when the player has no HUD that shows the picker.
    bool OpenForgeMenu(AVNSmithy& Smithy) const;
    // Takes a stock bar at the station in reach (any serves).
    void Pick(int32 Pattern, int32 Material);
    // Look counts: h horizontal, v vertical. Orbit the inspection, aim the wheel or move the cursor.
    void AddLookInput(const FVector2D& Look);
    // One axis at a time is fine: an axis of 0 leaves its part alone.
    void AddMoveInput(float Forward, float Right);
    // Wheel notches, +1 or -1 each.
    void AddTurnInput(float Notches);
    // Button 0 is Fire (a flat blow), 1 AltFire (a peen); with the hot-cut a press cuts at once.
    void BeginCharge(int32 Button);
    void ReleaseCharge(int32 Button);
    void SetGrinding(bool bOn);
    // 1, 2 or 3: the anvil's tool, or the wheel's mode.
    void SelectTool(int32 Slot);
    void ToggleEdge();
    void ToggleInspect();
    void SetAcross(float Metres);
    void SetBrush(float Share);
    void SetCursor(const FVector2D& Centimetres);
    void SetLocalPose(const FVNBarPose& Pose);
    void SetTool(EVNSmithTool NewTool);
    // A blow at the cursor with the local pose, after the client's full cooldown; false when dropped.
    bool Blow(EVNBlow Type, float Charge);
    // The charge of the blow being held, 0..1 (0 when none is).
    float ChargeShare() const;
    // At the wheel with a soft bar that floats in the close-up view.
    bool IsFloatingAtGrinder() const;
    // The smithy the local view belongs to: the bar's, else the nearest one; null when none exists.
    AVNSmithy* FindNearestSmithy() const;
    // Where the cursor meets the bar in the world (the struck edge when the bar is on its edge
    // under the hammer, else the metal's top face under the cursor); false without a usable bar.
    bool CursorPointOnBar(FVector& OutPoint) const;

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
    // The server's checks of this smith's requests (station, reach, the blow's and grinding's clocks).
    FVNSmithGuard& GetGuard() { return Guard; }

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
    TWeakObjectPtr<AVNWorkpiece> Workpiece;
    // Owner only: the station the player stays at (None, Anvil or Grinder).
    EVNStation WorkingAt = EVNStation::None;
    // Owner only: every piece made, oldest first, at most MaxForged.
    std::vector<FVNForgedItem> Forged;

    // Owning machine: the state the input steers, set afresh at every station.
    // Where the wheel touches along the bar's metal (share) and across it (m, -0.12..0.12).
    float Aim = 0.5f;
    float WheelAcross = 0.0f;
    float BevelDegrees = 20.0f;
    // Profile grinding at the contact would cut inside the pattern's outline.
    bool bProfileIntoOutline = false;
    // Where the hammer (or the pad) falls over the anvil, cm, -75..75 each, and its size share.
    FVector2D Cursor = FVector2D(0.0, 0.0);
    float Brush = 1.0f;
    // This frame's turn (A/D) and roll (W/S) of the floating piece, -1..1.
    float TurnInput = 0.0f;
    float RollInput = 0.0f;
    // Degrees a second, and the roll toward an edge in degrees (-90..90).
    float PieceTurnRate = 0.0f;
    float RollAngle = 0.0f;
    // The pose steered here (the bar is drawn in it), and the one last sent.
    FVNBarPose LocalPose;
    FVNBarPose SentPose;
    double NextPoseSendAt = 0.0;
    bool bCharging = false;
    EVNBlow ChargeBlow = EVNBlow::Flat;
    double ChargeStartedAt = 0.0;
    bool bGrinding = false;
    // Grinding seconds gathered since the last send.
    float GrindHeld = 0.0f;
    // No blow is sent before this world time.
    double NextBlowAt = 0.0;
    EVNSmithTool Tool = EVNSmithTool::Hammer;
    EVNGrindMode GrindMode = EVNGrindMode::Faces;
    // The blow under the cursor would take metal under the finished thickness.
    bool bThinBlowWarning = false;
    double NextThinCheckAt = 0.0;
    // The free inspection view: it orbits the bar with the station's close-up camera.
    bool bInspecting = false;
    float OrbitYaw = 0.0f;
    float OrbitPitch = -55.0f;
    float OrbitDistance = 70.0f;
    TWeakObjectPtr<UCameraComponent> InspectCamera;
    FTransform InspectCameraHome;
    // The station the local view was last set up for.
    EVNStation ShownStation = EVNStation::None;
    // What this smith's blows keep between one and the next (its own, never another smith's).
    FVNBlowWorkspace BlowWorkspace;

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
    FVNSmithGuard Guard;

    double Now() const;
    // The owner is a pawn this machine controls.
    bool IsLocalSmith() const;
    // The owning machine's work each frame (view, steering, uploads, previews, grinding).
    void TickLocalInput(float DeltaTime);
    void StepTestSmithSlices();
    // Sets the close-up view and the input state up for the station now worked at.
    void ShowStationView();
    void ResetInputState();
    void SteerFloatingPiece(float DeltaTime);
    void TurnFloatingPiece(FVNBarPose& Pose, float Turn, float DeltaTime);
    void RollFloatingPiece(FVNBarPose& Pose, float Roll, float DeltaTime);
    void UploadPose(double Time);
    void PreviewThinBlow(double Time);
    void PreviewProfile();
    void SendGrinding(float DeltaTime);
    void PlaceInspectView();
    void EndInspection();
    // Steering works at the anvil and with the floating piece at the wheel.
    bool IsSteering() const;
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
    void StepForgeWatch(double Time);
    std::string CoverageReport(const char* NotCovered) const;
};
