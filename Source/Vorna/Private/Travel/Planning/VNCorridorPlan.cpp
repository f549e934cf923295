/*
 * Compares two corridor plans element by element, in order. Seeds, lengths and params of the plans
 * themselves, as well as a piece's difficulty and a section's end, play no part in the answer.
 */
#include "Vorna/Travel/Planning/VNCorridorPlan.h"

namespace Vorna::Corridor
{
namespace
{
// "Neither less nor greater": NaN matches anything, as a replicated plan may carry one.
bool SameValue(float A, float B)
{
    // Not transitive: 1 matches NaN and NaN matches 2, yet 1 does not match 2.
    return !(A < B) && !(A > B);
}

bool SamePiece(const FVNCorridorPiece& A, const FVNCorridorPiece& B)
{
    return A.Module == B.Module && A.Seed == B.Seed && A.Section == B.Section && SameValue(A.Start, B.Start)
        && SameValue(A.End, B.End) && SameValue(A.FloorStart, B.FloorStart) && SameValue(A.FloorEnd, B.FloorEnd)
        && SameValue(A.Extra, B.Extra);
}
} // namespace

bool PlansEqual(const FVNCorridorPlan& A, const FVNCorridorPlan& B)
{
    // Equal counts let the loops below index B with A's sizes.
    if (A.Pieces.size() != B.Pieces.size() || A.Sections.size() != B.Sections.size())
    {
        return false;
    }
    for (size_t I = 0; I < A.Pieces.size(); ++I)
    {
        if (!SamePiece(A.Pieces[I], B.Pieces[I]))
        {
            return false;
        }
    }
    for (size_t I = 0; I < A.Sections.size(); ++I)
    {
        if (A.Sections[I].Recipe != B.Sections[I].Recipe || !SameValue(A.Sections[I].Start, B.Sections[I].Start))
        {
            return false;
        }
    }
    return true;
}
} // namespace Vorna::Corridor
