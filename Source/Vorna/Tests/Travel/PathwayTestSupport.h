// Settings pinned for the pathway tests (restored afterwards) and a text form of a
// built corridor's parts, exact to the bit, for comparing two machines' builds.
#pragma once
#include "Vorna/Settings/VNGenerationParams.h"

#include <string>

class AVNPathway;

namespace Vorna::PathwayTest
{
// Pins camera distance, segment length, exit reach, the lone player's width and height, and every generation parameter
// (those of the corridor tests, whatever the ini says). Fixed exposure is off, so a client's part list (which
// would add the exposure box) matches a dedicated server's; the visual parts have tests of their own.
class FPinnedSettings
{
public:
    FPinnedSettings();
    ~FPinnedSettings();
    FPinnedSettings(const FPinnedSettings&) = delete;
    FPinnedSettings& operator=(const FPinnedSettings&) = delete;

private:
    float CameraDistance;
    float SegmentLength;
    float ExitReach;
    float Width;
    float Height;
    bool bGenerate;
    bool bFixedExposure;
    FVNGenerationParams Generation;
};

// One line per part: name, class, location, rotation (none for the turning hazard pivots) and scale in hex
// floats, collision, tags.
std::string DescribeParts(const AVNPathway& Pathway);
} // namespace Vorna::PathwayTest
