// FVNBlowWorkspace: what striking blows keeps between one blow and the next, owned
// by whoever strikes them (the smith's workpiece, a test, a benchmark): scratch
// buffers that spare allocations, the copy the too-thin check strikes, and the last
// blow's result, so a blow checked on a copy and then struck on the bar is worked
// out once. Two workspaces share nothing, so worlds and workers never see each
// other's blows; one workspace serves one blow at a time. It stays where it was made.
#pragma once
#include "Core/CoreTypes.h"

#include <memory>

struct FVNBlowScratch;

class FVNBlowWorkspace
{
public:
    FVNBlowWorkspace();
    ~FVNBlowWorkspace();
    FVNBlowWorkspace(const FVNBlowWorkspace&) = delete;
    FVNBlowWorkspace& operator=(const FVNBlowWorkspace&) = delete;

    // Blows struck with the remembered result of the same blow on the same bar.
    int32 NumReused() const;

    // For the blow code itself (its type is private to it).
    FVNBlowScratch& Scratch() { return *State; }

private:
    std::unique_ptr<FVNBlowScratch> State;
};
