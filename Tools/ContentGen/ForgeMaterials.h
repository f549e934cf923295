// The smithy's materials the generator writes: the hot bar, the veil behind its floating
// copy, the pattern's outline tube over the bar and the model of the finished piece at the
// wheel, each a ".vnmat" under
// Content/Forging (a workpiece loads them when it first needs them).
#pragma once
#include <string>
#include <vector>

namespace VNForgeContent
{
struct FShippedMaterial
{
    // Under the content folder.
    std::string File;
    std::string Text;
};

std::vector<FShippedMaterial> ShippedMaterials();
} // namespace VNForgeContent
