// Keeps the full box lists of three fixed corridors as checked-in fixtures, so that any
// change that moves, adds or recolours a box shows. After an intended change, rewrite
// them with VORNA_UPDATE_FIXTURES=1 and review the diff.
#include "Travel/CorridorTestSupport.h"
#include "Vorna/Travel/Planning/VNCorridorLayout.h"
#include "Vorna/Travel/Planning/VNCorridorPlanner.h"

#include "Core/Format.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace Vorna::CorridorTest;

namespace
{
// Written out here, not shared with the other tests, so that only a change of the
// generation code itself can move the fixtures.
FVNGenerationParams GoldenParams()
{
    FVNGenerationParams Params; // the structure's own defaults
    // The recipes mix modules with unequal weights, so the fixtures also react to a change in how
    // weighted draws are made.
    FVNCorridorRecipe Ground = MakeRecipe("ground",
        {{EVNModule::Flat, 2.0f}, {EVNModule::Gap, 2.0f}, {EVNModule::RampUp, 1.5f}, {EVNModule::RampDown, 1.5f},
            {EVNModule::StepUp, 1.0f}, {EVNModule::StepDown, 1.0f}, {EVNModule::Pillars, 1.0f}});
    // Each recipe gets its own tint, so a section that switches recipe recolours its tinted boxes
    // even where their positions stay the same.
    Ground.Tint = FLinearColor(0.1f, 0.2f, 0.3f, 1.0f);
    FVNCorridorRecipe Hazards = MakeRecipe("hazards",
        {{EVNModule::Flat, 1.0f}, {EVNModule::SwingingBlades, 2.0f}, {EVNModule::SpinningBar, 1.0f},
            {EVNModule::LowRift, 1.0f}, {EVNModule::PressurePlates, 1.0f}, {EVNModule::CrumblingPath, 1.0f}});
    Hazards.Tint = FLinearColor(0.3f, 0.1f, 0.1f, 1.0f);
    FVNCorridorRecipe Depths = MakeRecipe("depths",
        {{EVNModule::Flat, 1.0f}, {EVNModule::ShaftDown, 2.0f}, {EVNModule::ShaftUp, 1.0f},
            {EVNModule::FloatingStones, 2.0f}, {EVNModule::Gap, 1.0f}});
    Depths.Tint = FLinearColor(0.05f, 0.3f, 0.2f, 1.0f);
    Depths.Weight = 0.8f;
    Params.Recipes = {Ground, Hazards, Depths};
    return Params;
}

// One fixture: its file name, the corridor's length in metres, its seed and its time target.
// Changing any of these numbers changes what the checked-in file must hold.
struct FGoldenCase
{
    const char* File;
    float LengthM;
    int32 Seed;
    float TargetSeconds;
};

std::string FixturePath(const char* File)
{
    return FPaths::Combine(FPaths::ProjectDir(), std::string("Source/Vorna/Tests/Travel/Fixtures/") + File);
}

std::string DescribeCorridor(const FGoldenCase& Case)
{
    const FVNGenerationParams Params = GoldenParams();
    FVNCorridorRequest Request = MakeRequest(Case.LengthM, Case.Seed);
    Request.TargetSeconds = Case.TargetSeconds;
    const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(Request, Params);
    FBoxRecorder Recorder;
    // The cross-section of 600 by 400 and the edge highlights are fixed here, so the fixtures hold
    // the strips too.
    Vorna::Corridor::LayOutCorridor(Plan, 600.0f, 400.0f, Params, FName("VNWall"), true, Recorder.Emitter());

    // Nine significant digits tell any two different floats apart, so even a last-bit change of
    // the length or the time shows in this header.
    std::string Text = VNPrintf("# seed %d, %zu pieces, %zu sections, length %.9g, %.9g s\n", Plan.Seed,
        Plan.Pieces.size(), Plan.Sections.size(), Plan.Length, Plan.StandardSeconds);
    for (const FRecordedBox& Box : Recorder.Boxes)
    {
        Text += DescribeBox(Box);
        Text += '\n';
    }
    return Text;
}

// getline drops the newline and gives no empty entry after a final one, so a text of two ended
// lines becomes two entries.
std::vector<std::string> Lines(const std::string& Text)
{
    std::vector<std::string> Out;
    std::istringstream Stream(Text);
    for (std::string Line; std::getline(Stream, Line);)
    {
        Out.push_back(Line);
    }
    return Out;
}
} // namespace

TEST(CorridorGolden, BoxListsMatchTheFixtures)
{
    const FGoldenCase Cases[] = {
        {"CorridorBoxes_80m.txt", 80.0f, 8080, 0.0f},
        {"CorridorBoxes_450m.txt", 450.0f, 450450, 0.0f},
        {"CorridorBoxes_3km.txt", 3000.0f, -30003, 0.0f},
    };
    // Unset gives a null pointer, which must be tested before a string is built from it. Any value
    // but "1" compares as usual.
    const char* Update = std::getenv("VORNA_UPDATE_FIXTURES");
    for (const FGoldenCase& Case : Cases)
    {
        const std::string Actual = DescribeCorridor(Case);
        const std::string Path = FixturePath(Case.File);
        if (Update && std::string(Update) == "1")
        {
            // The temporary stream is closed at the end of this statement. Nothing is compared
            // while updating.
            std::ofstream(Path, std::ios::binary) << Actual;
            continue;
        }
        // Binary mode keeps line ends as they are, so a fixture with CRLF line ends would differ
        // from its first line on.
        std::ifstream File(Path, std::ios::binary);
        ASSERT_TRUE(File.good()) << "missing fixture " << Path;
        std::stringstream Expected;
        Expected << File.rdbuf();
        const std::vector<std::string> Want = Lines(Expected.str());
        const std::vector<std::string> Got = Lines(Actual);
        for (size_t I = 0; I < std::min(Want.size(), Got.size()); ++I)
        {
            ASSERT_EQ(Got[I], Want[I]) << Case.File << " line " << I + 1;
        }
        // Catches boxes added or lost at the end, where the shared lines agree.
        ASSERT_EQ(Got.size(), Want.size()) << Case.File;
    }
}
