// The player's point of view. A player controller's view target looks
// through its first active camera component; a target without one looks from
// a pawn's eyes (along the control rotation when the pawn is the player's
// own) or from the actor's place. While the controller blends between view
// targets, the outgoing and incoming views are mixed by the blend's alpha; the
// controller keeps the last view worked out, which a locked blend, or one begun
// mid-blend, starts from. With no target, the viewport's free camera
// flies: W A S D along the view, E and Q up and down, Shift faster, the mouse
// turns it.
#pragma once
#include "Render/MinimalViewInfo.h"

class APlayerController;
class AActor;
class FInputState;
class UWorld;

namespace VNView
{
// False (OutView untouched) when the controller has no view target.
bool CalcPlayerView(const APlayerController& Controller, float DeltaTime, FMinimalViewInfo& OutView);
// The view from an actor: its camera, else its eyes.
void CalcActorView(const AActor& Target, const APlayerController* Viewer, float DeltaTime, FMinimalViewInfo& OutView);
} // namespace VNView

class FFreeCamera
{
public:
    static constexpr float Speed = 1200.0f;       // cm/s
    static constexpr float FastFactor = 4.0f;      // with Shift held
    static constexpr float DegreesPerCount = 0.15f; // mouse look

    // Starts at the world's first player start, eye high, looking its way (the origin otherwise).
    void PlaceInWorld(const UWorld& World);
    void Place(const FMinimalViewInfo& View) { ViewInfo = View; }
    void Update(const FInputState& Input, float DeltaTime);
    const FMinimalViewInfo& GetView() const { return ViewInfo; }

private:
    FMinimalViewInfo ViewInfo;
};
