// UVNGatewaySettings: the tuning of gateways and trips — using a gateway,
// discovery, the combat lock, aborting, the death penalty, parties and their
// gathering, the portal look, and being downed and revived. Read through the
// default object at the moment of use; gateways copy bPortals and PortalSize
// into their look when they start and when an admin changes either.
// Units: metres, seconds, shares of 1.
#pragma once
#include "Object/DeveloperSettings.h"
#include "Object/SoftPath.h"

#include "Core/CoreTypes.h"
#include "Vorna/Settings/VNPartyDropRule.h"

class UVNGatewaySettings : public UDeveloperSettings
{
    VN_CLASS(UVNGatewaySettings, UDeveloperSettings)
public:
    // Gateways
    bool bGateways = true;
    float InteractRange = 0.0f;
    float ExitDistance = 0.0f;
    float UseCooldown = 0.0f;

    // Discovery
    bool bDiscovery = true;
    float DiscoverRadius = 0.0f;

    // Combat
    bool bNoTravelInCombat = true;
    float CombatSeconds = 0.0f;

    // Abort
    bool bAbort = true;
    float AbortHoldSeconds = 0.0f;
    bool bAbortPenalty = true;
    float AbortProgressLoss = 0.0f;
    float AbortCooldown = 0.0f;

    // Death penalty
    bool bDeathPenalty = true;
    float DeathCooldown = 0.0f;

    // Party
    int32 MaxPartySize = 0;
    float PartyLevelTowardHighest = 0.0f;
    EVNPartyDropRule PartyDropRule = EVNPartyDropRule::WholeParty;
    float WholePartySpread = 0.0f;
    float WholePartySpreadMin = 0.0f;
    bool bPartyMustGather = true;
    float GatherRadius = 0.0f;
    bool bGatherCountdown = true;
    float GatherSeconds = 0.0f;
    bool bGatherCountdownAlone = false;

    // Portal
    bool bPortals = true;
    FSoftObjectPath PortalMaterial;
    float PortalSize = 0.0f;

    // Downed
    bool bDowned = true;
    float DownedSeconds = 0.0f;
    float ReviveSeconds = 0.0f;
    float ReviveRange = 0.0f;
    float ReviveHealth = 0.0f;

    // The level a trip's creatures follow: the members' mean level moved
    // PartyLevelTowardHighest (limited to 0..1) of the way toward the highest.
    // 1 for no members.
    float PartyLevel(const TArray<int32>& MemberLevels) const;
};
