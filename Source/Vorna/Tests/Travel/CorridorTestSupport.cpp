/*
 * Supplies fixed inputs for the corridor tests and turns results into values a test can count or
 * compare. MakeParams builds its recipes through MakeRecipe, MakeRequest describes one corridor,
 * and the counters walk a finished plan. FBoxRecorder hands out a callback that appends to its own
 * Boxes, and DescribeBox writes a stored box as text. The callback holds a pointer to its
 * recorder, so the recorder must outlive it and must not be moved meanwhile.
 */
#include "Travel/CorridorTestSupport.h"

#include "Core/Format.h"

namespace Vorna::CorridorTest
{
FVNCorridorRecipe MakeRecipe(const std::string& Name, const std::vector<FVNModuleChoice>& Entries)
{
    FVNCorridorRecipe Recipe;
    Recipe.Name = Name;
    Recipe.Modules = Entries;
    return Recipe;
}

FVNGenerationParams MakeParams()
{
    FVNGenerationParams Params;
    FVNCorridorRecipe Ground = MakeRecipe("ground",
        {{EVNModule::Flat, 2.0f}, {EVNModule::Gap, 2.0f}, {EVNModule::RampUp, 1.5f}, {EVNModule::RampDown, 1.5f},
            {EVNModule::StepUp, 1.0f}, {EVNModule::StepDown, 1.0f}, {EVNModule::Pillars, 1.0f}});
    Ground.Tint = FLinearColor(0.1f, 0.2f, 0.3f, 1.0f);
    FVNCorridorRecipe Hazards = MakeRecipe("hazards",
        {{EVNModule::Flat, 1.0f}, {EVNModule::SwingingBlades, 2.0f}, {EVNModule::SpinningBar, 1.0f},
            {EVNModule::LowRift, 1.0f}, {EVNModule::PressurePlates, 1.0f}, {EVNModule::CrumblingPath, 1.0f}});
    Hazards.Tint = FLinearColor(0.3f, 0.1f, 0.1f, 1.0f);
    Hazards.CreatureScale = 1.5f;
    FVNCorridorRecipe Depths = MakeRecipe("depths",
        {{EVNModule::Flat, 1.0f}, {EVNModule::ShaftDown, 2.0f}, {EVNModule::ShaftUp, 1.0f},
            {EVNModule::FloatingStones, 2.0f}, {EVNModule::Gap, 1.0f}});
    Depths.Tint = FLinearColor(0.05f, 0.3f, 0.2f, 1.0f);
    Depths.Weight = 0.8f;
    Depths.bChaseWave = true;
    Params.Recipes = {Ground, Hazards, Depths};
    return Params;
}

FVNCorridorRequest MakeRequest(float LengthM, int32 Seed)
{
    FVNCorridorRequest Request;
    Request.Seed = Seed;
    // The two distances differ in unit: for LengthM 300 the length becomes 30000 centimetres,
    // while TripDistance becomes 1200 metres.
    Request.Length = LengthM * 100.0f;
    Request.StartFlat = 950.0f;
    Request.EndFlat = 600.0f;
    Request.TripDistance = LengthM * 4.0f;
    return Request;
}

int32 CountModule(const FVNCorridorPlan& Plan, EVNModule Module)
{
    int32 Count = 0;
    for (const FVNCorridorPiece& Piece : Plan.Pieces)
    {
        Count += Piece.Module == Module ? 1 : 0;
    }
    return Count;
}

int32 CountRests(const FVNCorridorPlan& Plan)
{
    return CountModule(Plan, EVNModule::Rest);
}

FVNBoxEmitter FBoxRecorder::Emitter()
{
    return [this](const FVector& Centre, const FVector& Size, const FRotator& Rotation, const FLinearColor& Colour,
               EVNPieceBox Kind) -> std::vector<FName>*
    {
        Boxes.push_back({Centre, Size, Rotation, Colour, Kind, {}});
        // The caller may add tags through this pointer after later boxes arrive, because push_back
        // on a deque leaves existing elements in place. A vector could reallocate and leave it
        // dangling.
        return &Boxes.back().Tags;
    };
}

std::string DescribeBox(const FRecordedBox& Box)
{
    // Seventeen significant digits identify a double and nine a float, hence the two formats. Tags
    // are not printed, so boxes that differ only in tags give the same line.
    return VNPrintf("%s C(%.17g %.17g %.17g) S(%.17g %.17g %.17g) R(%.17g %.17g %.17g) RGBA(%.9g %.9g %.9g %.9g)",
        VNEnum::ToString(Box.Kind).c_str(), Box.Centre.X, Box.Centre.Y, Box.Centre.Z, Box.Size.X, Box.Size.Y,
        Box.Size.Z, Box.Rotation.Pitch, Box.Rotation.Yaw, Box.Rotation.Roll, Box.Colour.R, Box.Colour.G, Box.Colour.B,
        Box.Colour.A);
}
} // namespace Vorna::CorridorTest
