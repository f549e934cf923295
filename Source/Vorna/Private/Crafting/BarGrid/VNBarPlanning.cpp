// The test smith's main planner: find where metal is missing inside the outline, then
// spread metal there (peen along the bar, face blows) from where it is to spare; when the
// middle itself is short, face blows where the most metal is to spare.
#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"

#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Settings/VNForgeRecords.h"
#include "VNBarNeighbourhood.h"

#include <algorithm>

namespace
{
// Refusals AskInTurn takes before giving up. With SafeChargeAcceptor a refused plan has been tried
// at three charges, so 60 refusals already mean up to 180 trial blows.
constexpr int32 MaxRefusals = 60;
// Columns looked at on each side of the widening column: 25 in all, falling into bands 0 to 4.
constexpr int32 WideningReach = 12;

struct FCandidate
{
    int32 Column = 0;
    int32 Row = 0;
    EVNBlow Type = EVNBlow::Flat;
    FVector2D Direction = FVector2D(0.0, 0.0);
    // Columns within two of the widening column first, then those three to five away, and so on.
    int32 Band = 0;
    // Thickness above the pattern's thin limit at this cell. AskInTurn passes over a candidate
    // without a positive value, so no blow lands where there is nothing to spare.
    float Excess = 0.0f;
};

struct FSurvey
{
    // The column missing the most metal at its sides while full in its middle; -1: none.
    int32 Widening = -1;
    // Missing cells of the columns whose middle itself is short.
    int32 ThinTotal = 0;
};

// Counts the missing cells column by column and sorts each column by its centre row. Where the
// centre is thick enough the metal is short at the sides, and the column competes to be Widening;
// where it is not, its missing cells go into ThinTotal. Columns outside the pattern's length are
// left out.
FSurvey SurveyColumns(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const FVector2D& Origin, int32 CentreRow,
                      float MinThickness)
{
    FSurvey Survey;
    const FVNNeighbourhood Around(Grid, FVNNeighbourhood::EUse::Field);
    const double Inward = -Grid.Cell / 2.0;
    const float MetalLevel = 0.75f * MinThickness;
    int32 MostMissing = 0;
    for (int32 I = 0; I < Grid.Along; ++I)
    {
        const double X = Grid.CellX(I);
        const float U = PatternShareFrom(Pattern, Origin.X, X);
        if (U < 0.0f || U > 1.0f)
        {
            continue;
        }
        const float Limit = Pattern.ThinLimitAt(U);
        int32 Missing = 0;
        for (int32 J = 0; J < Grid.Across; ++J)
        {
            const float T = Grid.ThicknessAt(I, J);
            // A cell below the limit is missing only if it has no metal or some cell of its square
            // is under half the limit; a thin cell in an otherwise filled square is not. The cell
            // must also lie at least half a cell inside the outline, so cells on the border don't
            // count. The outline distance comes last, so it is worked out only for cells that
            // passed the other tests.
            if (T < Limit && (T <= MetalLevel || !Around.IsFilledAround(I, J, Limit)) &&
                OutlineDistance(Pattern, Origin.X, Origin.Y, FVector2D(X, Grid.CellY(J))) <= Inward)
            {
                ++Missing;
            }
        }
        if (Missing == 0)
        {
            continue;
        }
        if (Grid.ThicknessAt(I, CentreRow) >= Limit)
        {
            // On a tie the first column found stays, since a later one must miss strictly more.
            if (Missing > MostMissing)
            {
                MostMissing = Missing;
                Survey.Widening = I;
            }
        }
        else
        {
            Survey.ThinTotal += Missing;
        }
    }
    return Survey;
}

// Offers a peen along the bar and a flat blow at each candidate row near the widening column.
// Columns past the ends of the grid may be listed here; AskInTurn drops them.
void AddWideningCandidates(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const FVector2D& Origin,
                           int32 Widening, int32 CentreRow, int32 Step, float MinThickness, std::vector<FCandidate>& Out)
{
    for (int32 C = Widening - WideningReach; C <= Widening + WideningReach; ++C)
    {
        // Whole-number division makes the bands: 2 columns away gives band 0, 4 gives band 1 and
        // 12 gives band 4.
        const int32 Band = std::abs(C - Widening) / 3;
        for (const int32 J : CandidateRows(Grid, C, CentreRow, MinThickness, Step))
        {
            const float Excess = ExcessAt(Grid, Pattern, Origin, C, J);
            Out.push_back({C, J, EVNBlow::Peen, FVector2D(1.0, 0.0), Band, Excess});
            Out.push_back({C, J, EVNBlow::Flat, FVector2D(0.0, 0.0), Band, Excess});
        }
    }
    // Nearness decides first, then peen before flat, then the most metal to spare. The stable sort
    // keeps equal candidates in the order they were added, so the same bar gives the same plan.
    std::stable_sort(Out.begin(), Out.end(), [](const FCandidate& A, const FCandidate& B) {
        if (A.Band != B.Band)
        {
            return A.Band < B.Band;
        }
        if (A.Type != B.Type)
        {
            return A.Type == EVNBlow::Peen;
        }
        return A.Excess > B.Excess;
    });
}

// Offers only flat blows, over the whole metal span less its ends, with the thickest spots first
// wherever they lie.
void AddThinningCandidates(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const FVector2D& Origin,
                           const FVNMetalSpan& Span, int32 CentreRow, int32 Step, float MinThickness,
                           std::vector<FCandidate>& Out)
{
    // Never within about 4 cm of the ends.
    const int32 Keep = FMath::Max(2, FMath::FloorHalfUpToInt(0.04f / Grid.Cell));
    // With 5 mm cells Keep is 8 columns. A span of 16 columns or fewer then gives no candidates,
    // and the planner returns no blow.
    for (int32 C = Span.First + Keep; C <= Span.Last - Keep; ++C)
    {
        for (const int32 J : CandidateRows(Grid, C, CentreRow, MinThickness, Step))
        {
            Out.push_back({C, J, EVNBlow::Flat, FVector2D(0.0, 0.0), 0, ExcessAt(Grid, Pattern, Origin, C, J)});
        }
    }
    std::stable_sort(Out.begin(), Out.end(),
                     [](const FCandidate& A, const FCandidate& B) { return A.Excess > B.Excess; });
}

// Returns the first candidate the acceptor agrees to, so the sorted order of the list is what
// chooses the blow.
FVNPlannedBlow AskInTurn(const FVNBarGrid& Grid, const std::vector<FCandidate>& Candidates, const BlowAcceptor& Acceptor)
{
    int32 Refusals = 0;
    for (const FCandidate& Candidate : Candidates)
    {
        // Written as a negated comparison so an excess that is not a number is dropped too.
        // Candidates skipped here never reach the acceptor and don't count as refusals.
        if (Candidate.Column < 0 || Candidate.Column >= Grid.Along || Candidate.Row < 0 || Candidate.Row >= Grid.Across ||
            !(Candidate.Excess > 0.0f))
        {
            continue;
        }
        FVNPlannedBlow Plan;
        Plan.bValid = true;
        Plan.At = FVector2D(Grid.CellX(Candidate.Column), Grid.CellY(Candidate.Row));
        Plan.Type = Candidate.Type;
        Plan.Direction = Candidate.Direction;
        // Full charge is only the starting offer: the acceptor gets the plan by reference and may
        // lower it before agreeing.
        Plan.Charge = 1.0f;
        // An empty acceptor agrees to everything, so the first usable candidate wins.
        if (!Acceptor || Acceptor(Plan))
        {
            return Plan;
        }
        if (++Refusals >= MaxRefusals)
        {
            break;
        }
    }
    return FVNPlannedBlow();
}
} // namespace

// Walks out from the centre row through unbroken metal to both sides, then picks the centre and up
// to one spot near each side. The centre row is returned even when it has no metal itself.
std::vector<int32> CandidateRows(const FVNBarGrid& Grid, int32 Column, int32 CentreRow, float MinThickness, int32 Step)
{
    // Below ends on the first row without metal, while Above ends on the last row with it; the two
    // sums further down differ by one for that reason.
    int32 Below = CentreRow - 1;
    while (Grid.HasMetal(Column, Below, MinThickness))
    {
        --Below;
    }
    int32 Above = CentreRow;
    while (Grid.HasMetal(Column, Above + 1, MinThickness))
    {
        ++Above;
    }
    std::vector<int32> Rows = {CentreRow};
    // With the centre at row 20, metal in rows 10 to 30 and Step 2, Below is 9 and the spot is row
    // 12; on the other side it is row 28, also two rows in from the edge. A side with no more than
    // 2 x Step rows is left out, as its spot would crowd the centre.
    if (2 * Step < CentreRow - Below - 1)
    {
        Rows.push_back(Below + Step + 1);
    }
    if (2 * Step < Above - CentreRow)
    {
        Rows.push_back(Above - Step);
    }
    return Rows;
}

float ExcessAt(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const FVector2D& Origin, int32 Column, int32 Row)
{
    // Columns beyond the pattern's ends are held to the limit at the nearer end.
    const float U = FMath::Clamp(PatternShareFrom(Pattern, Origin.X, Grid.CellX(Column)), 0.0f, 1.0f);
    return Grid.ThicknessAt(Column, Row) - Pattern.ThinLimitAt(U);
}

// Surveys the columns, builds one list of candidates and asks for them in turn. Without metal,
// without a pattern length or with nothing missing, it returns a default plan that was never
// marked valid.
FVNPlannedBlow PlanTestSmithBlow(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                                 const BlowAcceptor& Acceptor)
{
    const float MinThickness = Settings.MinThickness;
    const FVNMetalSpan Span = Grid.FindMetalSpan(MinThickness);
    if (!Span.bAny || !(Pattern.Length > 0.0f))
    {
        return FVNPlannedBlow();
    }
    const FVector2D Origin = Grid.PatternOrigin(Span, Pattern, Settings);
    // Turns the metal's centre line, measured from the middle of the grid, into a row: with 40
    // rows, 5 mm cells and a centre 12 mm off, 20 + 2.4 gives row 22.
    const int32 CentreRow =
        FMath::Clamp(FMath::FloorToInt(Grid.Across / 2.0f + Span.Centre / Grid.Cell), 0, Grid.Across - 1);
    // About 1 cm in rows, so 2 rows with 5 mm cells, and never less than one.
    const int32 Step = FMath::Max(1, FMath::FloorHalfUpToInt(0.01f / Grid.Cell));
    const FSurvey Survey = SurveyColumns(Grid, Pattern, Origin, CentreRow, MinThickness);

    std::vector<FCandidate> Candidates;
    // A single missing cell in a column with a short middle is enough to choose thinning; widening
    // waits until there are none.
    if (Survey.ThinTotal < 1)
    {
        if (Survey.Widening < 0)
        {
            return FVNPlannedBlow();
        }
        AddWideningCandidates(Grid, Pattern, Origin, Survey.Widening, CentreRow, Step, MinThickness, Candidates);
    }
    else
    {
        AddThinningCandidates(Grid, Pattern, Origin, Span, CentreRow, Step, MinThickness, Candidates);
    }
    return AskInTurn(Grid, Candidates, Acceptor);
}

// Charge 0 still gives the tap's share and charge 1 the whole blow: with a TapShare of 0.2, half
// charge gives 0.2 + 0.8 x 0.5 = 0.6 of what the heat allows.
float ChargedShare(const FVNForgeMaterial& Metal, float Heat, float Charge, const UVNForgingSettings& Settings)
{
    return Metal.BlowShareAt(Heat, Settings) * (Settings.TapShare + (1.0f - Settings.TapShare) * Charge);
}

// Tries full charge, then half, then a bare tap, and keeps the strongest that adds no too-thin
// cells. Everything but Heat is held by reference, so the workspace, grid, pattern, metal and
// settings must outlive the returned acceptor.
BlowAcceptor SafeChargeAcceptor(FVNBlowWorkspace& Workspace, const FVNBarGrid& Grid, const FVNForgePattern& Pattern,
                                const FVNForgeMaterial& Metal, float Heat, const UVNForgingSettings& Settings)
{
    return [&Workspace, &Grid, &Pattern, &Metal, Heat, &Settings](FVNPlannedBlow& Plan) {
        for (const float Charge : {1.0f, 0.5f, 0.0f})
        {
            const float Share = ChargedShare(Metal, Heat, Charge, Settings);
            if (!BlowWouldThin(Workspace, Grid, Pattern, Settings, Plan.At, Plan.Type, Share, Plan.Direction, 1.0f))
            {
                Plan.Charge = Charge;
                return true;
            }
        }
        return false;
    };
}
