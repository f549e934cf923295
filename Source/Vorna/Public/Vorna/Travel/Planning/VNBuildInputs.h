// What a client takes from the server to build the same corridor, and the checks
// it runs on it first. The request and size come from the network, so they are
// bounded before any planning or counting uses them; the stamp carries the values
// a client must not read from its own (admin-changeable or ini) settings.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector.h"
#include "Object/Reflection.h"
#include "Vorna/Settings/VNGenerationParams.h"
#include "Vorna/Travel/Planning/VNCorridorRequest.h"

#include <string>

// Sent beside the request: the server's segment length, a hash of its generation
// parameters, whether the corridor opens at its start (a preview's, walked into
// from the level around it) and a counter that changes with every build, so a
// rebuild of the same size still reaches clients.
struct FVNPathwayBuildStamp
{
    VN_STRUCT(FVNPathwayBuildStamp)
    int32 BuildCount = 0;
    float SegmentLength = 0.0f; // m, as the server built it
    std::string ParamsHash;      // 16 hex digits
    bool bOpenStart = false;
};

namespace Vorna::BuildInputs
{
// 10 km of corridor, 1 km across: far beyond any trip, small enough to plan at once.
constexpr float MaxLengthCm = 1.0e6f;
constexpr float MaxSideCm = 1.0e5f;
constexpr size_t MaxRecipeWeights = 256;

// False when a field is not finite or the weights are too many; else clamps the
// lengths into [0, MaxLengthCm] and returns true.
bool CheckRequest(FVNCorridorRequest& Request);
// False when an axis is not finite; else clamps X into [0, MaxLengthCm] and Y, Z into [0, MaxSideCm].
bool CheckSize(FVector& Size);
// FNV-1a (64 bit) over the parameters' text form, as 16 hex digits.
std::string ParamsHash(const FVNGenerationParams& Params);
} // namespace Vorna::BuildInputs
