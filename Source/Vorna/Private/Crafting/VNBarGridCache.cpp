/*
 * Keeps what was worked out from a bar grid, the neighbourhood minimum field and two shape scores,
 * until the grid changes. Each query first runs Refresh, which compares the grid with a stored
 * copy and drops the results on a difference, so callers need not announce a change. Returned
 * references and pointers lead into the cache and hold only until a later call changes it.
 */
#include "Crafting/VNBarGridCache.h"

#include "Crafting/VNBarGrid.h"

#include <algorithm>
#include <cstring>

namespace
{
// Minimum over a window of Radius cells each way along one line of Count values
// (Stride apart); positions outside the line count 0.
void WindowMinimum(const float* In, float* Out, int32 Count, int32 Stride, int32 Radius)
{
    for (int32 I = 0; I < Count; ++I)
    {
        const int32 Lo = I - Radius;
        const int32 Hi = I + Radius;
        // Starting from 0 lets an overhanging window count the outside: with Radius 1 the values
        // 5, 3, 4 give 0, 3, 0.
        float Least = (Lo < 0 || Hi >= Count) ? 0.0f : In[static_cast<size_t>(Lo) * Stride];
        for (int32 K = std::max(Lo, 0); K <= std::min(Hi, Count - 1); ++K)
        {
            Least = std::min(Least, In[static_cast<size_t>(K) * Stride]);
        }
        Out[static_cast<size_t>(I) * Stride] = Least;
    }
}
} // namespace

void FVNBarGridCache::Reset()
{
    // A size of -1 matches no real grid, so the next Refresh takes a new copy even of an empty
    // one.
    Along = -1;
    Across = -1;
    Cell = 0.0f;
    Snapshot.clear();
    bMinValid = false;
    Scores[0].bValid = false;
    Scores[1].bValid = false;
}

void FVNBarGridCache::Refresh(const FVNBarGrid& Grid)
{
    const bool bSame = Grid.Along == Along && Grid.Across == Across && Grid.Cell == Cell &&
                       Grid.Thickness.size() == Snapshot.size() &&
                       (Snapshot.empty() ||
                        std::memcmp(Grid.Thickness.data(), Snapshot.data(), Snapshot.size() * sizeof(float)) == 0);
    if (bSame)
    {
        return;
    }
    Reset();
    Along = Grid.Along;
    Across = Grid.Across;
    Cell = Grid.Cell;
    Snapshot = Grid.Thickness;
}

const std::vector<float>& FVNBarGridCache::NeighbourMin(const FVNBarGrid& Grid)
{
    Refresh(Grid);
    if (bMinValid)
    {
        return MinField;
    }
    // Set before the usability check, so the empty result of an unusable grid is cached too.
    bMinValid = true;
    if (!Grid.IsUsable())
    {
        MinField.clear();
        return MinField;
    }
    // The square's minimum is the minimum over its rows of each row's window minimum.
    const int32 Radius = Grid.NeighbourhoodRadius();
    std::vector<float> RowMin(Grid.Thickness.size());
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        const size_t Offset = static_cast<size_t>(J) * Grid.Along;
        WindowMinimum(Grid.Thickness.data() + Offset, RowMin.data() + Offset, Grid.Along, 1, Radius);
    }
    MinField.resize(Grid.Thickness.size());
    for (int32 I = 0; I < Grid.Along; ++I)
    {
        WindowMinimum(RowMin.data() + I, MinField.data() + I, Grid.Across, Grid.Along, Radius);
    }
    return MinField;
}

const FVNShapeScore* FVNBarGridCache::FindScore(const FVNBarGrid& Grid, const FVNScoreInputs& Inputs)
{
    Refresh(Grid);
    // Finished and unfinished scores have a slot each, so storing one does not push out the other.
    const FScoreEntry& Entry = Scores[Inputs.bFinished ? 1 : 0];
    return Entry.bValid && Entry.Inputs == Inputs ? &Entry.Score : nullptr;
}

void FVNBarGridCache::StoreScore(const FVNBarGrid& Grid, const FVNScoreInputs& Inputs, const FVNShapeScore& Score)
{
    // Without this, a later FindScore would notice the changed grid and discard the score just
    // stored.
    Refresh(Grid);
    FScoreEntry& Entry = Scores[Inputs.bFinished ? 1 : 0];
    Entry.bValid = true;
    Entry.Inputs = Inputs;
    Entry.Score = Score;
}
