/*
 * Marks the cells of a bar that are too thin for its pattern, or nearly so while it is on the
 * anvil, with small crosses. Collect walks the metal's span, works out the thickness limits at
 * each step along it and tests the cells across; AddCross turns each hit into two lines.
 * BarToWorld decides where the crosses land, so the caller must pass the transform of the bar that
 * is seen. Lines are only appended to Out, so emptying it is left to the caller.
 */
#include "Vorna/Crafting/VNThinMarks.h"

#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Settings/VNForgeRecords.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include <algorithm>
#include <vector>

namespace Vorna::ThinMarks
{
namespace
{
// Corners are listed in pairs, 0 with 1 and 2 with 3, each pair one diagonal of the cross.
void AddCross(const FVector& Centre, double Half, const FLinearColor& Colour, const FTransform& BarToWorld,
              std::vector<FBatchedLine>& Out)
{
    const FVector Corners[4] = {Centre + FVector(-Half, -Half, 0.0), Centre + FVector(Half, Half, 0.0),
                                Centre + FVector(-Half, Half, 0.0), Centre + FVector(Half, -Half, 0.0)};
    for (int32 Line = 0; Line < 2; ++Line)
    {
        Out.push_back(FBatchedLine{BarToWorld.TransformPosition(Corners[Line * 2]),
                                   BarToWorld.TransformPosition(Corners[Line * 2 + 1]), Colour, LineThickness, 1});
    }
}
} // namespace

void Collect(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const FVNMetalSpan& Span, bool bOnAnvil,
             const UVNForgingSettings& Settings, const FTransform& BarToWorld, std::vector<FBatchedLine>& Out)
{
    if (!Settings.bThinWarning || !Span.bAny || !Grid.IsUsable())
    {
        return;
    }
    // Metres to cm with a cross 60% of the cell wide: a 5 mm cell gives a half width of 0.15 cm.
    const double Half = Grid.Cell * 30.0;
    // IsFilledAround read from the grid's cached neighbourhood minimum: one pass per change of the
    // grid instead of a square of reads per thin cell every frame.
    const std::vector<float>& Thinnest = Grid.Cache.NeighbourMin(Grid);
    for (int32 I = std::max(Span.First, 0); I <= Span.Last && I < Grid.Along; ++I)
    {
        const float Share = Grid.PatternShareAt(Span, Pattern, I, Settings);
        const float Limit = Pattern.ThinLimitAt(Share);
        // Amber warns ahead of the limit only on the anvil. Elsewhere both limits are equal, so a
        // marked cell is always red.
        const float AmberLimit = bOnAnvil ? Pattern.ThicknessAt(Share) + Settings.ThinWarning : Limit;
        for (int32 J = 0; J < Grid.Across; ++J)
        {
            const float T = Grid.ThicknessAt(I, J);
            float Finished = 0.0f;
            // A cell with a neighbour under half the limit lies beside bare edge and gets no
            // cross, or the bar's whole outline would be marked.
            const bool bFilledAround = Thinnest[static_cast<size_t>(I + J * Grid.Along)] >= 0.5f * Limit;
            // The cheap tests first: most cells are thick, or bare metal's edge.
            if (!(T < AmberLimit) || !bFilledAround || !Grid.TargetAtCell(Span, Pattern, I, J, Settings, Finished))
            {
                continue;
            }
            // Across is negated as in BarPointToWorld. Half the thickness in cm puts the cross on
            // the upper face and 0.05 keeps it clear of the surface: 4 mm of metal gives 0.25.
            const FVector Centre(Grid.CellX(I) * 100.0, -Grid.CellY(J) * 100.0, 50.0 * T + 0.05);
            AddCross(Centre, Half, T >= Limit ? Amber : Red, BarToWorld, Out);
        }
    }
}
} // namespace Vorna::ThinMarks
