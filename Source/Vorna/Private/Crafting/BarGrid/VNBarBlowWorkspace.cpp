/*
 * Creates and destroys the scratch here, where FVNBlowScratch is complete, as unique_ptr's
 * deletion needs.
 */
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"

#include "VNBarBlowScratch.h"

FVNBlowWorkspace::FVNBlowWorkspace() : State(std::make_unique<FVNBlowScratch>())
{
}

FVNBlowWorkspace::~FVNBlowWorkspace() = default;

int32 FVNBlowWorkspace::NumReused() const
{
    return State->Reused;
}
