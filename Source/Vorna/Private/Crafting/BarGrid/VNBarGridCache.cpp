/*
 * Keeps results derived from a bar grid so they are worked out again only when the grid changes.
 * The neighbourhood minimum and the two shape scores hang on a snapshot of the grid's dimensions
 * and thicknesses; their methods call Refresh first, which drops them if the snapshot no longer
 * matches. The memory of packed rows stands apart: it is checked against the raw bytes themselves,
 * so it survives a refresh and only an outright Reset clears it.
 */
#include "Vorna/Crafting/BarGrid/VNBarGridCache.h"

#include "Vorna/Crafting/BarGrid/VNBarGrid.h"

#include <algorithm>
#include <cstring>

namespace
{
// Minimum over the cells within Radius of each cell along one row; cells outside count 0.
void RowWindowMinimum(const float* In, float* Out, int32 Count, int32 Radius)
{
    for (int32 I = 0; I < Count; ++I)
    {
        const int32 Lo = I - Radius;
        const int32 Hi = I + Radius;
        // A window reaching past either end starts from 0, standing for the cells outside. With
        // radius 2, cells 0 and 1 and the last two are therefore 0 for non-negative input. Out
        // must not be In, since later windows still read the original values.
        float Least = (Lo < 0 || Hi >= Count) ? 0.0f : In[Lo];
        for (int32 K = std::max(Lo, 0); K <= std::min(Hi, Count - 1); ++K)
        {
            Least = std::min(Least, In[K]);
        }
        Out[I] = Least;
    }
}

// The same across the rows, a whole row at a time; rows outside count 0.
void ColumnWindowMinimum(const float* In, float* Out, int32 Along, int32 Across, int32 Radius)
{
    for (int32 J = 0; J < Across; ++J)
    {
        float* Row = Out + static_cast<size_t>(J) * Along;
        if (J - Radius < 0 || J + Radius >= Across)
        {
            std::fill(Row, Row + Along, 0.0f);
        }
        else
        {
            // Starting from the row itself gives the minimum a real value to shrink from.
            std::copy(In + static_cast<size_t>(J) * Along, In + static_cast<size_t>(J + 1) * Along, Row);
        }
        for (int32 K = std::max(J - Radius, 0); K <= std::min(J + Radius, Across - 1); ++K)
        {
            const float* Other = In + static_cast<size_t>(K) * Along;
            for (int32 I = 0; I < Along; ++I)
            {
                Row[I] = std::min(Row[I], Other[I]);
            }
        }
    }
}
} // namespace

void FVNBarGridCache::Reset()
{
    PackedRows.clear();
    Along = -1;
    Across = -1;
    Cell = 0.0f;
    Snapshot.clear();
    // MinField keeps its old contents and memory; this flag alone marks them stale.
    bMinValid = false;
    Scores[0].bValid = false;
    Scores[1].bValid = false;
}

void FVNBarGridCache::Refresh(const FVNBarGrid& Grid)
{
    // The thicknesses are compared byte for byte, so an edit made anywhere in the grid is noticed
    // without the caller reporting it. The empty test keeps memcmp away from null pointers.
    const bool bSame = Grid.Along == Along && Grid.Across == Across && Grid.Cell == Cell &&
                       Grid.Thickness.size() == Snapshot.size() &&
                       (Snapshot.empty() ||
                        std::memcmp(Grid.Thickness.data(), Snapshot.data(), Snapshot.size() * sizeof(float)) == 0);
    if (bSame)
    {
        return;
    }
    // The packed rows' memory holds whatever the thicknesses do: it outlives their changes.
    std::vector<FPackedRow> KeptRows = std::move(PackedRows);
    // The packed rows have to be moved out before this call, which would clear them.
    Reset();
    PackedRows = std::move(KeptRows);
    Along = Grid.Along;
    Across = Grid.Across;
    Cell = Grid.Cell;
    Snapshot = Grid.Thickness;
}

// The returned reference is to the cache's own field, so a later call with a changed grid rewrites
// it under the caller.
const std::vector<float>& FVNBarGridCache::NeighbourMin(const FVNBarGrid& Grid)
{
    Refresh(Grid);
    if (bMinValid)
    {
        return MinField;
    }
    // Set before the usability test so that the empty answer for an unusable grid is remembered
    // too.
    bMinValid = true;
    if (!Grid.IsUsable())
    {
        MinField.clear();
        return MinField;
    }
    // The square's minimum is the minimum over its rows of each row's window minimum.
    const int32 Radius = Grid.NeighbourhoodRadius();
    RowMin.resize(Grid.Thickness.size());
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        const size_t Offset = static_cast<size_t>(J) * Grid.Along;
        RowWindowMinimum(Grid.Thickness.data() + Offset, RowMin.data() + Offset, Grid.Along, Radius);
    }
    MinField.resize(Grid.Thickness.size());
    ColumnWindowMinimum(RowMin.data(), MinField.data(), Grid.Along, Grid.Across, Radius);
    return MinField;
}

const FVNShapeScore* FVNBarGridCache::FindScore(const FVNBarGrid& Grid, const FVNScoreInputs& Inputs)
{
    Refresh(Grid);
    // Finished and unfinished scores have a slot each, so asking for both in turn doesn't evict
    // either. A slot holds just the latest inputs.
    const FScoreEntry& Entry = Scores[Inputs.bFinished ? 1 : 0];
    return Entry.bValid && Entry.Inputs == Inputs ? &Entry.Score : nullptr;
}

void FVNBarGridCache::StoreScore(const FVNBarGrid& Grid, const FVNScoreInputs& Inputs, const FVNShapeScore& Score)
{
    // Without this, a score stored for a changed grid would be thrown away by the refresh in the
    // next FindScore.
    Refresh(Grid);
    FScoreEntry& Entry = Scores[Inputs.bFinished ? 1 : 0];
    Entry.bValid = true;
    Entry.Inputs = Inputs;
    Entry.Score = Score;
}

// True only if this row was last packed from these same raw bytes into these same packed bytes, so
// a match vouches for the pair without packing again.
bool FVNBarGridCache::IsPackedFrom(int32 Row, const std::vector<uint8>& Raw, const FVNBarRow& Packed) const
{
    if (Row < 0 || static_cast<size_t>(Row) >= PackedRows.size())
    {
        return false;
    }
    const FPackedRow& Memo = PackedRows[static_cast<size_t>(Row)];
    return Packed.RawBytes == static_cast<int32>(Raw.size()) && Memo.Raw == Raw && Memo.Packed == Packed.Packed;
}

void FVNBarGridCache::RememberPacked(int32 Row, const std::vector<uint8>& Raw, const FVNBarRow& Packed)
{
    if (Row < 0)
    {
        return;
    }
    if (static_cast<size_t>(Row) >= PackedRows.size())
    {
        // Rows may arrive in any order; those skipped over get empty entries.
        PackedRows.resize(static_cast<size_t>(Row) + 1);
    }
    FPackedRow& Memo = PackedRows[static_cast<size_t>(Row)];
    Memo.Raw = Raw;
    Memo.Packed = Packed.Packed;
}
