/*
 * Turns a corridor plan into coloured boxes, handed one at a time to the caller's emitter. Each
 * piece is laid out by its module type from shared blocks for floors, pits and edge strips, and
 * two lower walls along the whole length follow. Nothing is stored here: the pass object only
 * carries the inputs and references of one call, and random placement is seeded from the piece, so
 * the same inputs give the same boxes.
 */
#include "Vorna/Travel/Planning/VNCorridorLayout.h"

#include "Core/MathUtil.h"
#include "Core/RandomStream.h"
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"

#include <cmath>

namespace Vorna::Corridor
{
namespace
{
// The fixed inputs of one layout call and the building blocks every piece uses.
struct FLayoutPass
{
    // The reference members borrow the caller's arguments, so a pass must not outlive the layout
    // call.
    const FVNCorridorPlan& Plan;
    const FVNGenerationParams& Params;
    float Width = 0.0f;
    float Height = 0.0f;
    float Base = 0.0f;  // bottom of every block
    float PitCm = 0.0f; // pit floors lie this far below the lower floor
    const FName& WallTag;
    bool bEdgeHighlights = false;
    const FVNBoxEmitter& Emit;

    void Box(const FVector& Centre, const FVector& Size, const FLinearColor& Colour, EVNPieceBox Kind,
        const FRotator& Rotation = FRotator(0.0, 0.0, 0.0)) const
    {
        std::vector<FName>* Tags = Emit(Centre, Size, Rotation, Colour, Kind);
        // The emitter may return null, in which case there is nothing to tag. Only pit floors and
        // lower walls receive the wall tag.
        if (Tags && (Kind == EVNPieceBox::PitFloor || Kind == EVNPieceBox::LowerWall))
        {
            Tags->push_back(WallTag);
        }
    }

    // A block from the base level up to the floor at Z, when longer than 1 cm.
    void Floor(float A, float B, float Z, const FLinearColor& Tint) const
    {
        if (B - A > 1.0f)
        {
            Box(FVector((A + B) / 2.0f, 0.0, (Base + Z) / 2.0f), FVector(B - A, Width, Z - Base), Tint,
                EVNPieceBox::Solid);
        }
    }

    // The floor of a pit whose top lies PitCm below Ref.
    void Pit(float A, float B, float Ref) const
    {
        // With Base -2000, Ref 0 and PitCm 1500 the block spans -2000 to -1500. The 10 cm minimum
        // keeps the box from having zero or negative height when the pit reaches the base.
        Box(FVector((A + B) / 2.0f, 0.0, (Base + Ref - PitCm) / 2.0f),
            FVector(B - A, Width, FMath::Max(Ref - PitCm - Base, 10.0f)), Vorna::CorridorColours::PitFloor,
            EVNPieceBox::PitFloor);
    }

    void Strip(float X, float Z) const
    {
        EmitEdgeStrip(X, Z, Width, bEdgeHighlights, Emit);
    }

    // Goes from piece to section to recipe; an index out of range at either step gives the default
    // tint.
    FLinearColor TintOf(const FVNCorridorPiece& Piece) const
    {
        if (Piece.Section >= 0 && static_cast<size_t>(Piece.Section) < Plan.Sections.size())
        {
            const int32 Recipe = Plan.Sections[static_cast<size_t>(Piece.Section)].Recipe;
            if (Recipe >= 0 && static_cast<size_t>(Recipe) < Params.Recipes.size())
            {
                return Params.Recipes[static_cast<size_t>(Recipe)].Tint;
            }
        }
        return DefaultTint;
    }
};

// A 60 cm slab whose top runs from (Start, FloorStart) to (End, FloorEnd), 2 cm longer at each end.
void LayRampSlab(const FLayoutPass& Pass, const FVNCorridorPiece& Piece, const FLinearColor& Tint)
{
    const float Length = Piece.End - Piece.Start;
    const float Rise = Piece.FloorEnd - Piece.FloorStart;
    const float Angle = std::atan2(Rise, Length);
    // The centre is moved 30 cm, half the thickness, at right angles to the slope so that the top
    // face meets both floor heights. For length 400 and rise 300 that is 18 forward and 24 down,
    // with a slab 504 long.
    const FVector Centre((Piece.Start + Piece.End) / 2.0f + 30.0f * std::sin(Angle), 0.0,
        (Piece.FloorStart + Piece.FloorEnd) / 2.0f - 30.0f * std::cos(Angle));
    const FVector Size(std::sqrt(Length * Length + Rise * Rise) + 4.0f, Pass.Width, 60.0);
    Pass.Box(Centre, Size, Tint, EVNPieceBox::Solid, FRotator(Angle * 57.295776f, 0.0, 0.0));
}

// Each pillar stands in the middle 40 % of its own slot, anywhere across the free width.
void LayPillars(const FLayoutPass& Pass, const FVNCorridorPiece& Piece)
{
    const int32 Count = FMath::Min(FMath::RoundToInt(Piece.Extra), MaxLayoutParts);
    // The minimum of 1 avoids dividing by zero when the piece asks for no pillars.
    const float Step = (Piece.End - Piece.Start) / static_cast<float>(FMath::Max(Count, 1));
    const float Half = FMath::Max(Pass.Width * 0.5f - 80.0f, 0.0f);
    const float Tall = Pass.Height - Piece.FloorEnd;
    FRandomStream Stream(Piece.Seed);
    for (int32 I = 0; I < Count; ++I)
    {
        // Two draws per pillar, along first and across second; swapping or adding draws would move
        // the pillars of existing seeds.
        const float Fa = Stream.GetFraction();
        const float Fb = Stream.GetFraction();
        // With a 200 cm step the first pillar's centre falls 60 to 140 cm after the start. The
        // constants are widened from float, which keeps their float rounding.
        const double Slot = static_cast<double>(I) + static_cast<double>(0.3f) + static_cast<double>(0.4f) * Fa;
        const double X = static_cast<double>(Piece.Start) + static_cast<double>(Step) * Slot;
        const float Y = -Half + Fb * 2.0f * Half;
        Pass.Box(FVector(X, Y, Piece.FloorEnd + Tall / 2.0f), FVector(80.0, 80.0, Tall), Vorna::CorridorColours::Pillar,
            EVNPieceBox::Pillar);
    }
}

void LayStones(const FLayoutPass& Pass, const FVNCorridorPiece& Piece)
{
    for (const FVNStoneLayout& Stone : PlanStones(Piece, Pass.Params))
    {
        // Offset scales the free space beside the stone, so 1 or -1 sets its edge flush with a
        // wall. A stone wider than the corridor stays centred.
        const float Y = FMath::Max(Pass.Width * 0.5f - Stone.Size * 0.5f, 0.0f) * Stone.Offset;
        Pass.Box(FVector((Stone.Start + Stone.End) / 2.0f, Y, Stone.Height - 30.0f),
            FVector(Stone.Size, Stone.Size, 60.0), Vorna::CorridorColours::Stone, EVNPieceBox::Solid);
        Pass.Strip(Stone.Start + 8.0f, Stone.Height);
    }
}

void LayRiftBars(const FLayoutPass& Pass, const FVNCorridorPiece& Piece)
{
    for (const FVNRiftBarLayout& Bar : PlanRiftBars(Piece, Pass.Params))
    {
        // A high bar fills the space from the clearance up to the ceiling, leaving room below; a
        // low bar stands on the floor and leaves room above.
        const float Bottom = Bar.bHigh ? Piece.FloorEnd + Pass.Params.RiftClearance * 100.0f : Piece.FloorEnd;
        const float Top = Bar.bHigh ? Pass.Height : Piece.FloorEnd + Pass.Params.RiftBarHeight * 100.0f;
        Pass.Box(FVector(Bar.Position, 0.0, (Top + Bottom) / 2.0f),
            FVector(30.0, Pass.Width, FMath::Max(Top - Bottom, 10.0f)), Vorna::CorridorColours::RiftBar,
            EVNPieceBox::RiftBar);
    }
}

void LayShaft(const FLayoutPass& Pass, const FVNCorridorPiece& Piece, const FLinearColor& Tint)
{
    const bool bDown = Piece.Module == EVNModule::ShaftDown;
    // A downward shaft has its length from the parameters, an upward one ends where the climb
    // ends. Everything from here to the end of the piece is solid floor.
    const float ShaftEnd = bDown ? Piece.Start + Pass.Params.ShaftLength * 100.0f : ShaftUpClimbEnd(Piece);
    // Measured from the lower of the two floors, so the pit bottom lies below both the entry and
    // the exit.
    const float Lower = FMath::Min(Piece.FloorEnd, Piece.FloorStart) - Pass.PitCm;
    Pass.Box(FVector((Piece.Start + ShaftEnd) / 2.0f, 0.0, (Lower + Pass.Base) / 2.0f),
        FVector(ShaftEnd - Piece.Start, Pass.Width, FMath::Max(Lower - Pass.Base, 10.0f)), Vorna::CorridorColours::PitFloor,
        EVNPieceBox::PitFloor);

    for (const FVNLedgeLayout& Ledge : PlanShaftLedges(Piece, Pass.Params))
    {
        const float Depth = Pass.Width * Ledge.DepthShare;
        const float Y = FMath::Max(Pass.Width * 0.5f - Depth * 0.5f, 0.0f) * Ledge.Side;
        Pass.Box(FVector((Ledge.Start + Ledge.End) / 2.0f, Y, Ledge.Height - 20.0f),
            FVector(Ledge.End - Ledge.Start, Depth, 40.0), Vorna::CorridorColours::Ledge, EVNPieceBox::Solid);
        // Checked here because a ledge's strip has its own depth and sideways position, while the
        // shared strip always spans the corridor.
        if (Pass.bEdgeHighlights)
        {
            Pass.Box(FVector(Ledge.Start + 8.0f, Y, Ledge.Height + 1.0f), FVector(16.0, Depth - 10.0f, 3.0),
                Vorna::CorridorColours::EdgeStrip, EVNPieceBox::EdgeStrip);
        }
    }

    Pass.Floor(ShaftEnd, Piece.End, Piece.FloorEnd, Tint);
    if (bDown)
    {
        Pass.Strip(Piece.Start - 8.0f, Piece.FloorStart);
    }
    else
    {
        // The climb wall is 6 cm thick with its far face at ShaftEnd, covering the front of the
        // exit floor from the pit bottom to the top.
        Pass.Box(FVector(ShaftEnd - 3.0f, 0.0, (Piece.FloorEnd + Lower) / 2.0f),
            FVector(6.0, Pass.Width, Piece.FloorEnd - Lower), Tint, EVNPieceBox::ClimbWall);
    }
    Pass.Strip(ShaftEnd + 8.0f, Piece.FloorEnd);
}

void LayPiece(const FLayoutPass& Pass, const FVNCorridorPiece& Piece)
{
    const float S = Piece.Start;
    const float E = Piece.End;
    const float Fs = Piece.FloorStart;
    const float Fe = Piece.FloorEnd;
    const FLinearColor Tint = Pass.TintOf(Piece);
    switch (Piece.Module)
    {
    case EVNModule::Gap:
        // Extra is the width of the gap; the rest of the piece is the landing, which is left out
        // if it is 1 cm or shorter.
        Pass.Pit(S, S + Piece.Extra, Fs);
        Pass.Floor(S + Piece.Extra, E, Fe, Tint);
        // Strips are 16 cm long, so an offset of 8 puts one side exactly on the lip. This one lies
        // on the end of the preceding piece.
        Pass.Strip(S - 8.0f, Fs);
        Pass.Strip(S + Piece.Extra + 8.0f, Fe);
        break;
    case EVNModule::RampUp:
    case EVNModule::RampDown:
        // The block fills up to the lower end only; the tilted slab supplies the slope above it.
        Pass.Floor(S, E, FMath::Min(Fs, Fe), Tint);
        LayRampSlab(Pass, Piece, Tint);
        break;
    case EVNModule::StepUp:
        Pass.Floor(S, E, Fe, Tint);
        Pass.Strip(S + 8.0f, Fe);
        break;
    case EVNModule::StepDown:
        Pass.Floor(S, E, Fe, Tint);
        // The higher edge belongs to the preceding piece, so the strip goes before the start,
        // unlike for a step up.
        Pass.Strip(S - 8.0f, Fs);
        break;
    case EVNModule::Pillars:
        Pass.Floor(S, E, Fe, Tint);
        LayPillars(Pass, Piece);
        break;
    case EVNModule::Rest:
        Pass.Floor(S, E, Fe, Tint);
        Pass.Box(FVector(E - 50.0f, 0.0, Fe + 1.0f), FVector(30.0, Pass.Width - 20.0f, 2.0),
            Vorna::CorridorColours::RestMarker, EVNPieceBox::RestMarker);
        break;
    case EVNModule::FloatingStones:
        // The last 300 cm are always the landing, so the pit ends there.
        Pass.Pit(S, E - 300.0f, Fs);
        LayStones(Pass, Piece);
        Pass.Strip(S - 8.0f, Fs);
        Pass.Floor(E - 300.0f, E, Fe, Tint);
        Pass.Strip(E - 300.0f + 8.0f, Fe);
        break;
    case EVNModule::CrumblingPath:
        // Only the pit and the landing are emitted for this module; no walkable surface over the
        // pit comes from here.
        Pass.Pit(S, E - 300.0f, Fs);
        Pass.Floor(E - 300.0f, E, Fe, Tint);
        Pass.Strip(E - 300.0f + 8.0f, Fe);
        break;
    case EVNModule::LowRift:
        Pass.Floor(S, E, Fe, Tint);
        LayRiftBars(Pass, Piece);
        break;
    case EVNModule::ShaftDown:
    case EVNModule::ShaftUp:
        LayShaft(Pass, Piece, Tint);
        break;
    default: // Flat, SwingingBlades, PressurePlates, SpinningBar: their hazards are built elsewhere
        Pass.Floor(S, E, Fe, Tint);
        break;
    }
}
} // namespace

void EmitEdgeStrip(float X, float Z, float Width, bool bEdgeHighlights, const FVNBoxEmitter& Emit)
{
    if (bEdgeHighlights)
    {
        // The strip spans Z - 0.5 to Z + 2.5: sinking it slightly keeps its underside from sharing
        // a plane with the floor. The returned tag list is not used.
        Emit(FVector(X, 0.0, Z + 1.0f), FVector(16.0, Width - 10.0f, 3.0), FRotator(0.0, 0.0, 0.0),
            Vorna::CorridorColours::EdgeStrip, EVNPieceBox::EdgeStrip);
    }
}

void LayOutCorridor(const FVNCorridorPlan& Plan, float Width, float Height, const FVNGenerationParams& Params,
    const FName& WallTag, bool bEdgeHighlights, const FVNBoxEmitter& Emit)
{
    // Values are matched to the members by position, so this list must follow their declaration
    // order.
    const FLayoutPass Pass{Plan, Params, Width, Height, BaseLevel(Params), Params.PitDepth * 100.0f, WallTag,
        bEdgeHighlights, Emit};
    for (const FVNCorridorPiece& Piece : Plan.Pieces)
    {
        LayPiece(Pass, Piece);
    }
    for (const float Side : {-1.0f, 1.0f})
    {
        const float Y = Side * (Width * 0.5f + 25.0f);
        // The box runs from the base level up to 0 with its inner face at the corridor's edge. Its
        // height is -Base, so the base must lie below 0.
        Pass.Box(FVector(Plan.Length / 2.0f, Y, Pass.Base / 2.0f), FVector(Plan.Length, 50.0, -Pass.Base),
            DefaultTint, EVNPieceBox::LowerWall);
    }
}
} // namespace Vorna::Corridor
