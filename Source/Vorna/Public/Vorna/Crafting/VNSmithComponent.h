// UVNSmithComponent: the forging work of one character at a smithy's stations.
// Every character carries one ("Smith"); while it works at a station the
// character hands its move, look and turn input and its buttons to it.
//
// Until the smithy is built this stands in with the station the character works
// at and the local working state; every operation is in place for the input to
// call and does nothing yet (Interact finds nothing to use).
#pragma once
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"

#include "World/ActorComponent.h"

#include "Core/Vector.h"

VN_ENUM(EVNStation, uint8, None, Bench, Furnace, Anvil, Quench, Grinder)

class UVNSmithComponent : public UActorComponent
{
    VN_CLASS(UVNSmithComponent, UActorComponent)
public:
    UVNSmithComponent();

    bool Interact() { return false; }
    void AddMoveInput(float, float) {}
    void AddLookInput(const FVector2D&) {}
    void AddTurnInput(float) {}
    void BeginCharge(int32) {}
    void ReleaseCharge(int32) {}
    void SetGrinding(bool) {}
    void SelectTool(int32) {}
    void ToggleEdge() {}
    void ToggleInspect() {}

    // Replicated: the station worked at.
    EVNStation WorkingAt = EVNStation::None;
    // Where the grinding wheel touches along the bar, as a share of its length.
    float GrindAim = 0.5f;
    FVNBarPose LocalPose;
    // The free inspection view is on.
    bool bInspecting = false;
    // What this smith's blows keep between one and the next (its own, never another smith's).
    FVNBlowWorkspace BlowWorkspace;
};
