#include "Vorna/Settings/VNGatewaySettings.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

VN_IMPLEMENT_CLASS(UVNGatewaySettings,
    VN_FIELD(bGateways),
    VN_FIELD(InteractRange),
    VN_FIELD(ExitDistance),
    VN_FIELD(UseCooldown),
    VN_FIELD(bDiscovery),
    VN_FIELD(DiscoverRadius),
    VN_FIELD(bNoTravelInCombat),
    VN_FIELD(CombatSeconds),
    VN_FIELD(bAbort),
    VN_FIELD(AbortHoldSeconds),
    VN_FIELD(bAbortPenalty),
    VN_FIELD(AbortProgressLoss),
    VN_FIELD(AbortCooldown),
    VN_FIELD(bDeathPenalty),
    VN_FIELD(DeathCooldown),
    VN_FIELD(MaxPartySize),
    VN_FIELD(PartyLevelTowardHighest),
    VN_FIELD(PartyDropRule),
    VN_FIELD(WholePartySpread),
    VN_FIELD(WholePartySpreadMin),
    VN_FIELD(bPartyMustGather),
    VN_FIELD(GatherRadius),
    VN_FIELD(bGatherCountdown),
    VN_FIELD(GatherSeconds),
    VN_FIELD(bGatherCountdownAlone),
    VN_FIELD(bPortals),
    VN_FIELD(PortalMaterial),
    VN_FIELD(PortalSize),
    VN_FIELD(bDowned),
    VN_FIELD(DownedSeconds),
    VN_FIELD(ReviveSeconds),
    VN_FIELD(ReviveRange),
    VN_FIELD(ReviveHealth))

float UVNGatewaySettings::PartyLevel(const TArray<int32>& MemberLevels) const
{
    if (MemberLevels.empty())
    {
        return 1.0f;
    }
    float Sum = 0.0f;
    float Highest = static_cast<float>(MemberLevels.front());
    for (const int32 Level : MemberLevels)
    {
        Sum += static_cast<float>(Level);
        Highest = FMath::Max(Highest, static_cast<float>(Level));
    }
    const float Mean = Sum / static_cast<float>(MemberLevels.size());
    const float Toward = FMath::Clamp(PartyLevelTowardHighest, 0.0f, 1.0f);
    return Mean + Toward * (Highest - Mean);
}
