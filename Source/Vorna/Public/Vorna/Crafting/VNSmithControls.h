// FVNSmithControls: the owning machine's half of a smith component, the
// smithy's controls. While the character works at a station its move, look and
// turn input and its buttons arrive here: it keeps what they steer (the wheel's
// aim and offset, the bevel, the hammer's cursor and brush, the bar's pose, the
// charge, tool and mode, the inspection orbit), runs the frame of the locally
// controlled smith (the close-up view, the floating piece, pose uploads,
// previews, grinding sends, the forge watch) and sends whatever changes the bar
// through the smith component's server calls, which run in place with
// authority. Nothing here is trusted by the server.
//
// The smith component owns it and forwards the input operations others know
// it by. It moves the smithy's close-up cameras but owns none of them.
// Input: VNSmithControls.cpp; the frame and views: VNSmithControlsFrame.cpp.
#pragma once
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarGrinding.h"
#include "Vorna/Crafting/VNSmithTypes.h"

#include "Object/WeakObjectPtr.h"

#include "Core/Transform.h"
#include "Core/Vector.h"
#include "Core/Vector2D.h"

class AVNSmithy;
class UCameraComponent;
class UVNSmithComponent;

// What the smith's input steers, set afresh at every station; the overlay draws from it.
struct FVNSmithSteer
{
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
    // The station the local view was last set up for.
    EVNStation ShownStation = EVNStation::None;
};

class FVNSmithControls
{
public:
    explicit FVNSmithControls(UVNSmithComponent& InSmith) : Smith(InSmith) {}
    FVNSmithControls(const FVNSmithControls&) = delete;
    FVNSmithControls& operator=(const FVNSmithControls&) = delete;

    const FVNSmithSteer& Steered() const { return Steer; }
    // Puts a whole steered state back (a test's or a picture's set-up), as the movement restores a move.
    void RestoreSteer(const FVNSmithSteer& State) { Steer = State; }

    // The owning machine's frame: the view, steering, uploads, previews, grinding, the forge watch.
    void Tick(float DeltaTime);

    // Input at the wrong station or in the wrong state is ignored; the server work says why it refuses.
    // At the workbench without a bar it opens the forge picker of the local player's HUD.
    bool Interact();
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
    // Where the wheel touches along the bar's metal, a share (0..1).
    void SetAim(float Share);
    void SetAcross(float Metres);
    void SetBrush(float Share);
    void SetCursor(const FVector2D& Centimetres);
    void SetLocalPose(const FVNBarPose& Pose);
    // The pose the server put the bar in as the smith took the anvil, as it stands.
    void StartAtPose(const FVNBarPose& Pose) { Steer.LocalPose = Pose; }
    void SetTool(EVNSmithTool NewTool);
    // A blow at the cursor with the local pose, after the client's full cooldown; false when dropped.
    bool Blow(EVNBlow Type, float Charge);
    // The charge of the blow being held, 0..1 (0 when none is).
    float ChargeShare() const;
    // Where the cursor meets the bar in the world (the struck edge when the bar is on its edge
    // under the hammer, else the metal's top face under the cursor); false without a usable bar.
    bool CursorPointOnBar(FVector& OutPoint) const;

    // Planned blows through the normal blow path, one every Every seconds.
    void StartForgeWatch(int32 Blows, float Every);
    bool IsWatching() const { return WatchBlowsLeft > 0; }
    int32 GetWatchBlowsLeft() const { return WatchBlowsLeft; }
    int32 GetWatchBlowsStruck() const { return WatchBlowsStruck; }
    float GetWatchEvery() const { return WatchEvery; }

private:
    bool OpenForgeMenu(AVNSmithy& Smithy) const;
    // Steering works at the anvil and with the floating piece at the wheel.
    bool IsSteering() const;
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
    void StepForgeWatch(double Time);

    UVNSmithComponent& Smith;
    FVNSmithSteer Steer;
    TWeakObjectPtr<UCameraComponent> InspectCamera;
    FTransform InspectCameraHome;
    // The forge watch's blows still to send and sent so far, its pace and its next blow's time.
    int32 WatchBlowsLeft = 0;
    int32 WatchBlowsStruck = 0;
    float WatchEvery = 0.0f;
    double NextWatchAt = 0.0;
    // What the thin-blow preview keeps between one test and the next.
    FVNBlowWorkspace PreviewWorkspace;
};
