// The neighbourhood-square tests for many cells of one grid: read from the grid's cached
// minimum field when a whole-grid scan will ask about most cells, or by looking at the
// square directly when only a few cells will be asked about.
#pragma once
#include "Core/CoreTypes.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"

#include <vector>

class FVNNeighbourhood
{
public:
    enum class EUse : uint8
    {
        Field,
        Direct,
    };

    FVNNeighbourhood(const FVNBarGrid& InGrid, EUse Use)
        : Grid(InGrid), Field(Use == EUse::Field ? &InGrid.Cache.NeighbourMin(InGrid) : nullptr)
    {
    }

    // Every cell of the square has metal (thicker than 0.75 x MinThickness).
    bool IsSolidAround(int32 Column, int32 Row, float MinThickness) const
    {
        return Field ? Least(Column, Row) > 0.75f * MinThickness : Grid.IsSolidAround(Column, Row, MinThickness);
    }

    // Every cell of the square is at least half the level.
    bool IsFilledAround(int32 Column, int32 Row, float Level) const
    {
        return Field ? Least(Column, Row) >= 0.5f * Level : Grid.IsFilledAround(Column, Row, Level);
    }

private:
    float Least(int32 Column, int32 Row) const
    {
        if (Column < 0 || Row < 0 || Column >= Grid.Along || Row >= Grid.Across || Field->empty())
        {
            return 0.0f;
        }
        return (*Field)[static_cast<size_t>(Column) + static_cast<size_t>(Row) * Grid.Along];
    }

    const FVNBarGrid& Grid;
    const std::vector<float>* Field;
};
