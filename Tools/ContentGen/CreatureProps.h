// The creatures' other content the generator writes under Content/Creatures: the
// elite overlay, a see-through glow in its "Colour" by its "Glow" (each elite sets
// both from the creature settings), and the boulder a thrower hurls, a lumpy rock
// a metre across about its origin (the missile scales it to its size and tints it).
#pragma once
#include <string>
#include <vector>

namespace VNCreatureProps
{
struct FShippedFile
{
    // Under the content folder.
    std::string File;
    std::string Text;
};

std::vector<FShippedFile> ShippedFiles();
} // namespace VNCreatureProps
