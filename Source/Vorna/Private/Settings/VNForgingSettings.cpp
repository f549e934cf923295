/*
 * Registers the forging settings' fields and looks up furnace and wheel rows by tier. Both lookups
 * go through one helper, so they treat tiers outside the list alike.
 */
#include "Vorna/Settings/VNForgingSettings.h"

#include "Core/MathUtil.h"

VN_IMPLEMENT_CLASS(UVNForgingSettings, VN_SETTING_FIELDS(VN_FORGING_SETTINGS))

namespace
{
// Tiers count from 1 and rows from 0. A tier past either end gets the nearest row; null comes back
// only for an empty list. The pointer leads into the list itself, so it must not be kept across a
// change to that list.
template <class T>
const T* TierRow(const std::vector<T>& Rows, int32 Tier)
{
    // Has to come before the clamp: with no rows its range would be 1 to 0, and there would be no
    // row to point at.
    if (Rows.empty())
    {
        return nullptr;
    }
    const int32 Count = static_cast<int32>(Rows.size());
    // With 3 rows, tier 2 reads row 1, tier 0 is raised to 1 and reads row 0, and tier 5 is
    // lowered to 3 and reads row 2.
    return &Rows[static_cast<size_t>(FMath::Clamp(Tier, 1, Count) - 1)];
}
} // namespace

// A furnace better than any listed gets the last row, so callers need to check for null but not
// for the tier's range.
const FVNFurnaceTier* UVNForgingSettings::GetFurnaceTier(int32 Tier) const
{
    return TierRow(Furnaces, Tier);
}

// The same rule for wheels: null means that no wheels are configured, not that the tier was wrong.
const FVNWheelTier* UVNForgingSettings::GetWheelTier(int32 Tier) const
{
    return TierRow(Wheels, Tier);
}
