// Fixed generation parameters, request helpers and a recording box emitter for the
// corridor tests. The parameters are written here rather than read from the shipped
// ini, so that a change of tuning never moves what these tests pin.
#pragma once
#include "Vorna/Travel/Planning/VNCorridorLayout.h"
#include "Vorna/Travel/Planning/VNCorridorPlan.h"
#include "Vorna/Travel/Planning/VNCorridorRequest.h"
#include "Vorna/Settings/VNGenerationParams.h"

#include <deque>
#include <string>
#include <vector>

namespace Vorna::CorridorTest
{
// The parameters' own defaults plus three recipes that between them use every module but Rest.
FVNGenerationParams MakeParams();

// A recipe of weight 1 with the given entries.
FVNCorridorRecipe MakeRecipe(const std::string& Name, const std::vector<FVNModuleChoice>& Entries);

// Length in metres, 9.5 m start flat, 6 m end flat, trip four times the length.
FVNCorridorRequest MakeRequest(float LengthM, int32 Seed);

int32 CountModule(const FVNCorridorPlan& Plan, EVNModule Module);
int32 CountRests(const FVNCorridorPlan& Plan);

struct FRecordedBox
{
    FVector Centre;
    FVector Size;
    FRotator Rotation;
    FLinearColor Colour;
    EVNPieceBox Kind = EVNPieceBox::Solid;
    std::vector<FName> Tags;
};

// An emitter that keeps every box it is handed, in order, and gives each a tag list.
class FBoxRecorder
{
public:
    FVNBoxEmitter Emitter();
    std::deque<FRecordedBox> Boxes;
};

// One line per box with every number printed so that it reads back to the same bits.
std::string DescribeBox(const FRecordedBox& Box);
} // namespace Vorna::CorridorTest
