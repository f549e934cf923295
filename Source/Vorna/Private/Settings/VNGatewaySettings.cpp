/*
 * Registers the gateway settings and works out one level for a whole party: the members' mean,
 * moved part of the way toward the highest member.
 */
#include "Vorna/Settings/VNGatewaySettings.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

VN_IMPLEMENT_CLASS(UVNGatewaySettings, VN_SETTING_FIELDS(VN_GATEWAY_SETTINGS))

float UVNGatewaySettings::PartyLevel(const TArray<int32>& MemberLevels) const
{
    // Stops the division by the member count below from dividing by 0; a party with no members
    // counts as level 1.
    if (MemberLevels.empty())
    {
        return 1.0f;
    }
    float Sum = 0.0f;
    // Starts from a real member and not from 0, so the highest is right whatever the levels are.
    float Highest = static_cast<float>(MemberLevels.front());
    for (const int32 Level : MemberLevels)
    {
        Sum += static_cast<float>(Level);
        Highest = FMath::Max(Highest, static_cast<float>(Level));
    }
    const float Mean = Sum / static_cast<float>(MemberLevels.size());
    // Clamped here as well, so the result stays between the mean and the highest level whatever
    // value the setting holds.
    const float Toward = FMath::Clamp(PartyLevelTowardHighest, 0.0f, 1.0f);
    // Levels 10, 4 and 4 have a mean of 6; with a share of 0.5 the party counts as 6 + 0.5 * (10 -
    // 6) = 8. The result keeps its fraction.
    return Mean + Toward * (Highest - Mean);
}
