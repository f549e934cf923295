// The admin panel's quick page: the chosen settings it lists, with labels of
// their own, under four headings. Constant data.
#pragma once
#include <span>

struct FVNQuickRow
{
    const char* Key;
    const char* Label;
};

struct FVNQuickGroup
{
    const char* Heading;
    std::span<const FVNQuickRow> Rows;
};

std::span<const FVNQuickGroup> AdminQuickGroups();
