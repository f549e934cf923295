// What a world reads of the content at its start so that the first trip does not
// stop a frame to read it: every creature kind's body and clips and the thrown
// rock, and where the world is drawn (not on a dedicated server) the elite overlay,
// the cloud material and the portal material while their switches are on. Each
// path once, none that is unset. Reading fills the content caches the creatures,
// missiles, clouds and portals find their assets in later.
#pragma once
#include <string>
#include <vector>

class UWorld;

namespace Vorna::TravelPreload
{
enum class EKind
{
    SkeletalMesh,
    Clip,
    StaticMesh,
    Material,
};

struct FEntry
{
    std::string Path;
    EKind Kind;
};

std::vector<FEntry> Gather(const UWorld& World);
// Reads each entry; one warning for each that does not read. How many read.
int Load(const std::vector<FEntry>& Entries);
} // namespace Vorna::TravelPreload
