// Views derived from a bar grid's thicknesses and kept between calls: the
// neighbourhood-minimum field (every cell's thinnest neighbour within the
// neighbourhood square) and the last shape scores. Each view holds only for the exact
// thicknesses it was made from: the cache keeps a snapshot and compares it on use, so
// any change to the grid, by whatever code, rebuilds it. A copied grid starts with an
// empty cache. It also remembers the raw bytes each packed row was made from, so a row
// whose bytes did not change is not compressed again. Owned by the grid it sits in;
// game thread only.
#pragma once
#include "Core/CoreTypes.h"
#include "Vorna/Crafting/BarGrid/VNShapeScore.h"

#include <vector>

struct FVNBarGrid;
struct FVNBarRow;

class FVNBarGridCache
{
public:
    FVNBarGridCache() = default;
    FVNBarGridCache(const FVNBarGridCache&) {}
    FVNBarGridCache& operator=(const FVNBarGridCache&)
    {
        Reset();
        return *this;
    }

    // Minimum thickness over each cell's neighbourhood square (cells outside the grid
    // count 0), row after row like the thicknesses. Built at most once per grid change.
    const std::vector<float>& NeighbourMin(const FVNBarGrid& Grid);

    // The score stored for these inputs on the current thicknesses, or nullptr.
    const FVNShapeScore* FindScore(const FVNBarGrid& Grid, const FVNScoreInputs& Inputs);
    void StoreScore(const FVNBarGrid& Grid, const FVNScoreInputs& Inputs, const FVNShapeScore& Score);

    // True when Row's packed bytes were made from exactly Raw and are unchanged since.
    bool IsPackedFrom(int32 Row, const std::vector<uint8>& Raw, const FVNBarRow& Packed) const;
    void RememberPacked(int32 Row, const std::vector<uint8>& Raw, const FVNBarRow& Packed);

    void Reset();

private:
    // Drops every view when the grid differs from the snapshot, and retakes it.
    void Refresh(const FVNBarGrid& Grid);

    int32 Along = -1;
    int32 Across = -1;
    float Cell = 0.0f;
    std::vector<float> Snapshot;

    bool bMinValid = false;
    std::vector<float> MinField;
    // The field's first pass: each cell's minimum along its row.
    std::vector<float> RowMin;

    struct FScoreEntry
    {
        bool bValid = false;
        FVNScoreInputs Inputs;
        FVNShapeScore Score;
    };
    // One for shaping, one for finished.
    FScoreEntry Scores[2];

    struct FPackedRow
    {
        std::vector<uint8> Raw;
        std::vector<uint8> Packed;
    };
    std::vector<FPackedRow> PackedRows;
};
