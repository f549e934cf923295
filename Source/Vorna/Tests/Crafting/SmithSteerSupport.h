// Shared by the tests of the smithy's controls and of the overlay: a case's or a
// picture's set-up changes what the smith's input steers in one step.
#pragma once
#include "Vorna/Crafting/VNSmithComponent.h"

template <class FChange>
void ChangeSteer(UVNSmithComponent& Smith, FChange&& Change)
{
    FVNSmithSteer Steer = Smith.Steered();
    Change(Steer);
    Smith.GetControls().RestoreSteer(Steer);
}
