/*
 * Decides which modules fit at the planner's current position and turns a chosen one into a piece.
 * IsCandidate tests difficulty, room and shortest length without changing the plan; LayPiece works
 * out length and floor change, and AddPiece appends the piece and updates floor, count and total
 * time. LayPiece does not repeat the room test, so it relies on a module that passed at the same
 * position. Both share an FStoneField, which keeps the tested and the laid stone length equal.
 * Length settings are in metres and become centimetres here.
 */
#include "VNPlannerWork.h"

#include "Core/MathUtil.h"
#include "Core/RandomStream.h"
#include "Vorna/Travel/Planning/VNCorridorPlanner.h"
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"

namespace Vorna::Corridor
{
namespace
{
// Time that AddPiece adds to the plain run through the piece; modules on the default, such as
// ramps and Flat, cost only the run.
float ModuleSeconds(const FVNGenerationParams& P, EVNModule Module)
{
    switch (Module)
    {
    case EVNModule::Gap: return P.GapSeconds;
    case EVNModule::StepUp:
    case EVNModule::StepDown: return P.StepSeconds;
    case EVNModule::Pillars: return P.PillarsSeconds;
    case EVNModule::FloatingStones: return P.StonesSeconds;
    case EVNModule::SwingingBlades: return P.BladesSeconds;
    case EVNModule::PressurePlates: return P.PlatesSeconds;
    case EVNModule::CrumblingPath: return P.CrumbleSeconds;
    case EVNModule::LowRift: return P.RiftSeconds;
    case EVNModule::SpinningBar: return P.SpinSeconds;
    case EVNModule::ShaftDown: return P.ShaftDownSeconds;
    case EVNModule::ShaftUp: return P.ShaftUpSeconds;
    default: return 0.0f;
    }
}

// Lowest difficulty at which a module may be drawn outside test mode. At 0.12, steps, plates and
// rifts are open, while stones (0.15) and gaps (0.2) are still held back.
float MinimumDifficulty(EVNModule Module)
{
    switch (Module)
    {
    case EVNModule::Gap:
    case EVNModule::SwingingBlades:
    case EVNModule::SpinningBar: return 0.2f;
    case EVNModule::FloatingStones:
    case EVNModule::CrumblingPath: return 0.15f;
    case EVNModule::StepUp:
    case EVNModule::StepDown:
    case EVNModule::PressurePlates:
    case EVNModule::LowRift: return 0.1f;
    default: return 0.0f;
    }
}

// Only the first call computes the length; later calls ignore their Difficulty. Since the length
// depends on position and piece number, each new piece needs a fresh FStoneField.
const FStoneField& KnowStoneField(const FPlanWork& Work, float Difficulty, FStoneField& Stones)
{
    if (!Stones.bKnown)
    {
        // PieceCount + 1 is the number AddPiece will use for the seed, so the probe is seeded like
        // the piece itself.
        Stones.Length = StoneFieldLength(Work, Work.Position, Work.PieceCount + 1, Difficulty);
        Stones.bKnown = true;
    }
    return Stones;
}

// The shortest piece the module can make here; shorter than MinModuleLength keeps it out.
float ShortestLength(const FPlanWork& Work, EVNModule Module, float Difficulty, FStoneField& Stones)
{
    const FVNGenerationParams& P = Work.Params;
    switch (Module)
    {
    case EVNModule::Gap: return P.GapMin * 100.0f + 300.0f; // the hole grows with the intensity
    case EVNModule::RampUp:
    case EVNModule::RampDown: return P.RampLength * 100.0f;
    case EVNModule::Pillars: return P.PillarsLength * 100.0f;
    case EVNModule::FloatingStones: return KnowStoneField(Work, Difficulty, Stones).Length;
    case EVNModule::SwingingBlades: return P.BladesLength * 100.0f;
    case EVNModule::PressurePlates: return P.PlatesLength * 100.0f;
    case EVNModule::CrumblingPath: return P.CrumbleLength * 100.0f + 300.0f;
    case EVNModule::LowRift: return P.RiftLength * 100.0f;
    case EVNModule::SpinningBar: return P.SpinLength * 100.0f;
    case EVNModule::ShaftDown: return P.ShaftLength * 100.0f + 300.0f;
    case EVNModule::StepUp:
    case EVNModule::StepDown: return 300.0f;
    case EVNModule::ShaftUp: return 500.0f;
    default: return MinModuleLength;
    }
}

bool PassesRoomRule(const FPlanWork& Work, EVNModule Module, float Room, float Difficulty, FStoneField& Stones)
{
    const FVNGenerationParams& P = Work.Params;
    const float Floor = Work.Floor;
    switch (Module)
    {
    case EVNModule::Flat: return true;
    // The intensity is not known here, so the widest hole must fit: GapMax 4 asks for 700 cm of
    // room.
    case EVNModule::Gap: return Room >= P.GapMax * 100.0f + 300.0f;
    // At least 50 cm of headroom must be left, so a ramp is not spent on a tiny rise once LayPiece
    // caps it at MaxRiseCm.
    case EVNModule::RampUp: return Room >= P.RampLength * 100.0f && Floor + 50.0f <= Work.MaxRiseCm;
    case EVNModule::RampDown: return Room >= P.RampLength * 100.0f && Floor >= 50.0f;
    case EVNModule::StepUp: return Room >= 300.0f && Floor + P.StepMin * 100.0f <= Work.MaxRiseCm;
    case EVNModule::StepDown: return Room >= 300.0f && Floor >= P.StepMin * 100.0f;
    case EVNModule::Pillars: return Room >= P.PillarsLength * 100.0f;
    case EVNModule::FloatingStones: return Room >= KnowStoneField(Work, Difficulty, Stones).Length;
    case EVNModule::SwingingBlades: return Room >= P.BladesLength * 100.0f;
    case EVNModule::PressurePlates: return Room >= P.PlatesLength * 100.0f;
    case EVNModule::CrumblingPath: return Room >= P.CrumbleLength * 100.0f + 300.0f;
    case EVNModule::LowRift: return Room >= P.RiftLength * 100.0f;
    case EVNModule::SpinningBar: return Room >= P.SpinLength * 100.0f;
    case EVNModule::ShaftDown:
        // The 900 leaves 600 cm beyond the shaft piece itself, enough for a 500 cm ShaftUp:
        // ShaftLength 4 makes a 700 cm piece but needs 1300 cm. The 1 cm margin on Deepest absorbs
        // rounding, and a ShaftDepthMax of 0 turns shafts off.
        return Room >= P.ShaftLength * 100.0f + 900.0f && Floor - P.ShaftDepthMin * 100.0f >= Work.Deepest - 1.0f
            && P.ShaftDepthMax > 0.0f;
    // Climbing out makes sense only when the floor lies at least 1 m below zero.
    case EVNModule::ShaftUp: return Room >= 500.0f && Floor <= -100.0f;
    default: return false; // Rest, and values outside the enumeration
    }
}

// Lo at intensity 0, rising to max(Lo, Hi) at intensity 1.
float Interpolate(float Lo, float Hi, float T)
{
    return Lo + T * (FMath::Max(Lo, Hi) - Lo);
}

float FlatLength(const FVNGenerationParams& P, float Room, FRandomStream& Stream)
{
    // Drawn even when Room decides the length, so the stream advances by one for every Flat piece.
    const float F2 = Stream.GetFraction();
    const double Lo = P.FlatMin;
    const double Wanted = (Lo + static_cast<double>(F2) * (static_cast<double>(FMath::Max(P.FlatMin, P.FlatMax)) - Lo))
        * 100.0;
    const float Length = static_cast<float>(FMath::Min(Wanted, static_cast<double>(Room)));
    // Keeps the piece at least 100 cm long, or as long as Room if that is less. FlatMin 4, FlatMax
    // 10 and a draw of 0.5 want 700 cm; a Room of 520 cuts that to 520.
    return FMath::Max(Length, FMath::Min(Room, 100.0f));
}

// The length (cm) of a piece whose floor stays level and whose length is the module's own setting.
float LevelLength(EVNModule Module, const FVNGenerationParams& P)
{
    switch (Module)
    {
    case EVNModule::SwingingBlades: return P.BladesLength * 100.0f;
    case EVNModule::PressurePlates: return P.PlatesLength * 100.0f;
    case EVNModule::CrumblingPath: return P.CrumbleLength * 100.0f + 300.0f;
    case EVNModule::LowRift: return P.RiftLength * 100.0f;
    // LayPiece calls this for five modules only, so what remains here is SpinningBar.
    default: return P.SpinLength * 100.0f;
    }
}
} // namespace

void AddPiece(FPlanWork& Work, EVNModule Module, float Start, float End, float FloorEnd, float Extra, int32 Section)
{
    // The lower bound keeps the divisions below finite when RunPace is zero or negative.
    const float Pace = FMath::Max(Work.Params.RunPace, 0.5f);
    float RunSeconds = 0.0f;
    if (Module == EVNModule::StepUp || Module == EVNModule::StepDown)
    {
        // Steps are always 300 cm long, hence 3 m; the 5 m of ShaftUp below follows from its 500
        // cm in the same way.
        RunSeconds = 3.0f / Pace;
    }
    else if (Module == EVNModule::ShaftUp)
    {
        RunSeconds = 5.0f / Pace;
    }
    else
    {
        // The 0.01 turns centimetres into metres: 1200 cm at a pace of 6 takes 2 seconds.
        RunSeconds = (0.01f / Pace) * (End - Start);
    }

    FVNCorridorPiece Piece;
    Piece.Module = Module;
    Piece.Start = Start;
    Piece.End = End;
    // Work.Floor still holds the height at which the previous piece ended; it may move to FloorEnd
    // only after this read. Position is not touched here, that is left to the caller.
    Piece.FloorStart = Work.Floor;
    Piece.FloorEnd = FloorEnd;
    Piece.Extra = Extra;
    // Must be read before PieceCount goes up, or the seed would differ from the one used to
    // measure the stone field.
    Piece.Seed = PieceSeed(Work.RequestSeed, Work.PieceCount + 1);
    Piece.Section = Section;
    Piece.Difficulty = Work.CurrentDifficulty;
    Piece.StandardSeconds = RunSeconds + ModuleSeconds(Work.Params, Module);
    Work.Plan.Pieces.push_back(Piece);

    Work.PieceCount += 1;
    Work.Plan.StandardSeconds += Piece.StandardSeconds;
    Work.Floor = FloorEnd;
}

float StoneFieldLength(const FPlanWork& Work, float Start, int32 PieceNumber, float Difficulty)
{
    const FVNGenerationParams& P = Work.Params;
    FVNCorridorPiece Probe;
    Probe.Module = EVNModule::FloatingStones;
    Probe.Start = Start;
    // The length is what is being sought, so the probe starts with none; the end of the last stone
    // then gives the field's extent.
    Probe.End = Start;
    Probe.FloorStart = Work.Floor;
    Probe.FloorEnd = Work.Floor;
    Probe.Seed = PieceSeed(Work.RequestSeed, PieceNumber);
    Probe.Difficulty = Difficulty;
    const std::vector<FVNStoneLayout> Stones = PlanStones(Probe, P);
    const float Field = Stones.empty() ? 0.0f : Stones.back().End - Start;
    // Half way between the smallest and largest gap, left after the last stone before 300 cm of
    // ground. Stones ending 900 cm after Start with gaps of 1 to 3 m give 900 + 200 + 300 = 1400.
    const float MeanGap = (P.StoneGapMin + (FMath::Max(P.StoneGapMin, P.StoneGapMax) - P.StoneGapMin) * 0.5f) * 100.0f;
    return Field + MeanGap + 300.0f;
}

bool IsCandidate(const FPlanWork& Work, EVNModule Module, float Room, float Difficulty, FStoneField& Stones)
{
    if (static_cast<uint8>(Module) >= ModuleCount || Module == EVNModule::Rest)
    {
        return false;
    }
    // Written as a negation so that a NaN difficulty is refused. Testing this before the room rule
    // also spares the stone layout for a module that is held back anyway.
    if (!Work.bTestMode && !(Difficulty >= MinimumDifficulty(Module)))
    {
        return false;
    }
    if (!PassesRoomRule(Work, Module, Room, Difficulty, Stones))
    {
        return false;
    }
    // Flat is exempt because it adapts to whatever room is left, even when that is shorter than
    // MinModuleLength.
    return Module == EVNModule::Flat || ShortestLength(Work, Module, Difficulty, Stones) >= MinModuleLength;
}

void LayPiece(FPlanWork& Work, EVNModule Module, float Room, float T, FStoneField& Stones, FRandomStream& Stream,
    int32 Section)
{
    const FVNGenerationParams& P = Work.Params;
    const float Start = Work.Position;
    const float Floor = Work.Floor;
    switch (Module)
    {
    case EVNModule::Gap:
    {
        // GapMin 2, GapMax 4 and T 0.5 give a 300 cm hole in a 600 cm piece; Extra carries the
        // width of the hole.
        const float Hole = Interpolate(P.GapMin, P.GapMax, T) * 100.0f;
        AddPiece(Work, Module, Start, Start + (Hole + 300.0f), Floor, Hole, Section);
        break;
    }
    case EVNModule::RampUp:
    case EVNModule::RampDown:
    {
        // Runs from 30 % of RampRiseMax at intensity 0 to all of it at 1, in centimetres:
        // RampRiseMax 2 and T 0.5 give 130. The caps below keep the floor between 0 and MaxRiseCm.
        const float Rise = (70.0f * T + 30.000002f) * P.RampRiseMax;
        const float FloorEnd = Module == EVNModule::RampUp ? Floor + FMath::Min(Rise, Work.MaxRiseCm - Floor)
                                                           : Floor - FMath::Min(Rise, Floor);
        AddPiece(Work, Module, Start, Start + P.RampLength * 100.0f, FloorEnd, 0.0f, Section);
        break;
    }
    case EVNModule::StepUp:
    {
        const float Step = FMath::Min(Interpolate(P.StepMin, P.StepMax, T) * 100.0f, Work.MaxRiseCm - Floor);
        AddPiece(Work, Module, Start, Start + 300.0f, Floor + Step, Step, Section);
        break;
    }
    case EVNModule::StepDown:
    {
        // Capped at the current height, so a step down ends at 0 at the lowest; only shafts go
        // deeper.
        const float Step = FMath::Min(Interpolate(P.StepMin, P.StepMax, T) * 100.0f, Floor);
        AddPiece(Work, Module, Start, Start + 300.0f, Floor - Step, Step, Section);
        break;
    }
    case EVNModule::Pillars:
    {
        const float F2 = Stream.GetFraction();
        // Truncation after adding 1 gives at least one pillar: PillarsMax 4 and a draw of 0.6 make
        // 3.4, so 3.
        const float Count = static_cast<float>(
            FMath::TruncToInt(1.0f + F2 * static_cast<float>(FMath::Max(P.PillarsMax, 1))));
        AddPiece(Work, Module, Start, Start + P.PillarsLength * 100.0f, Floor, Count, Section);
        break;
    }
    case EVNModule::FloatingStones:
        AddPiece(Work, Module, Start, Start + KnowStoneField(Work, Work.CurrentDifficulty, Stones).Length, Floor, 0.0f,
            Section);
        break;
    case EVNModule::SwingingBlades:
    case EVNModule::PressurePlates:
    case EVNModule::CrumblingPath:
    case EVNModule::LowRift:
    case EVNModule::SpinningBar:
        AddPiece(Work, Module, Start, Start + LevelLength(Module, P), Floor, 0.0f, Section);
        break;
    case EVNModule::ShaftDown:
    {
        // Never digs past Deepest: from floor 0 with Deepest -600, a wanted 800 becomes 600.
        const float Depth =
            FMath::Min(Interpolate(P.ShaftDepthMin, P.ShaftDepthMax, T) * 100.0f, Floor - Work.Deepest);
        AddPiece(Work, Module, Start, Start + (P.ShaftLength * 100.0f + 300.0f), Floor - Depth, Depth, Section);
        break;
    }
    case EVNModule::ShaftUp:
        // Returns to height 0 whatever the depth, and Extra holds the climb: a floor of -450 gives
        // 450.
        AddPiece(Work, Module, Start, Start + 500.0f, 0.0f, -Floor, Section);
        break;
    default: // Flat, and nothing picked
        AddPiece(Work, EVNModule::Flat, Start, Start + FlatLength(P, Room, Stream), Floor, 0.0f, Section);
        break;
    }
    // Taken from the stored End, so the next piece starts exactly where this one stops.
    Work.Position = Work.Plan.Pieces.back().End;
}
} // namespace Vorna::Corridor
