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
#include "Vorna/Settings/VNSettingDeclare.h"

// The fields of UVNGatewaySettings in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_GATEWAY_SETTINGS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                        \
    BOOL(bGateways, true, "Gateways", "Gateways can be used at all.")                                                  \
    NUMBER(InteractRange, 0, "Gateways", AtLeast(0.5f), Slider(0.5f, 15),                                              \
           "How close the player has to be to a gateway to use it (E), metres.")                                       \
    NUMBER(ExitDistance, 0, "Gateways", AtLeast(0.5f), Slider(0.5f, 20),                                               \
           "Where an arriving traveller is put: this far in front of the destination gateway, metres.")                \
    NUMBER(UseCooldown, 0, "Gateways", AtLeast(0), Slider(0, 30),                                                      \
           "Seconds before gateways can be used again after any trip (stops instant re-entry).")                       \
    BOOL(bDiscovery, true, "Discovery",                                                                                \
         "A gateway only takes you to gateways you've discovered: come within DiscoverRadius of one and it's yours "   \
         "to travel to (until you leave the game; kept for good once saving is built). E with more than one place "    \
         "to go opens a list. Off: every gateway.")                                                                    \
    NUMBER(DiscoverRadius, 0, "Discovery", AtLeast(2), Slider(5, 200),                                                 \
           "Coming this close to a gateway discovers it, metres.")                                                     \
    BOOL(bNoTravelInCombat, true, "Combat",                                                                            \
         "No travelling in combat: after taking or dealing damage, the gateways stay shut to you for CombatSeconds.")  \
    NUMBER(CombatSeconds, 0, "Combat", AtLeast(0.5f), Slider(1, 30),                                                   \
           "How long after the last damage taken or dealt you count as in combat, seconds.")                           \
    BOOL(bAbort, true, "Abort", "Aborting a trip (hold Q) is allowed.")                                                \
    NUMBER(AbortHoldSeconds, 0, "Abort", AtLeast(0.1f), Slider(0.1f, 5),                                               \
           "How long Q has to be held to abort, seconds.")                                                             \
    BOOL(bAbortPenalty, true, "Abort",                                                                                 \
         "Aborting costs something: you lose AbortProgressLoss of the way you'd come (then land like a death, from "   \
         "there), and the gateways are sealed for AbortCooldown. Off: you land by your progress, with the usual "      \
         "UseCooldown.")                                                                                               \
    NUMBER(AbortProgressLoss, 0, "Abort", Between(0, 1), Slider(0, 1),                                                 \
           "Share of the progress an abort loses (0.7: aborting at 60% of the way lands you as if at 18%).")           \
    NUMBER(AbortCooldown, 0, "Abort", AtLeast(1), Slider(1, 120), "Seconds of gateway cooldown after an abort.")       \
    BOOL(bDeathPenalty, true, "Death penalty", "Dying in the pathway puts the gateways on a cooldown.")                \
    NUMBER(DeathCooldown, 0, "Death penalty", AtLeast(1), Slider(1, 300),                                              \
           "Seconds of gateway cooldown after dying in the pathway.")                                                  \
    INTEGER(MaxPartySize, 0, "Party", AtLeast(1), Slider(1, 50),                                                       \
            "Most players in one party (they go into the pathway together).")                                          \
    NUMBER(PartyLevelTowardHighest, 0, "Party", Between(0, 1), Slider(0, 1),                                           \
           "A party's level (what its trip's creatures follow): the members' average, moved this share of the way "    \
           "toward the highest member's level. 0: the plain average; 1: the highest. In between, a high-level "        \
           "player can't carry low-level friends through an easy pathway, and the friends don't meet the full "        \
           "high-level one either (0.6: levels 20, 5, 5, 5 make a level 14 trip).")                                    \
    ENUM(EVNPartyDropRule, PartyDropRule, EVNPartyDropRule::WholeParty, "Party",                                       \
         "When one member dies in the pathway, aborts or is dropped out by a wall: WholeParty (everyone drops out "    \
         "the same way, landing in a cluster) or Individual (only they drop out, each on their own landing spot; "     \
         "the rest carry on).")                                                                                        \
    NUMBER(WholePartySpread, 0, "Party", AtLeast(1), Slider(2, 50),                                                    \
           "WholeParty: the others land at most this far from the first one's spot, metres.")                          \
    NUMBER(WholePartySpreadMin, 0, "Party", AtLeast(0), Slider(0, 30),                                                 \
           "WholeParty: ... and at least this far from it, metres (close enough to see each other, not on top of "     \
           "each other).")                                                                                             \
    BOOL(bPartyMustGather, true, "Party",                                                                              \
         "Only party members standing near the gateway go in with whoever uses it (within GatherRadius); the rest "    \
         "stay behind and are told. Off: the whole party goes, wherever they are.")                                    \
    NUMBER(GatherRadius, 0, "Party", AtLeast(2), Slider(5, 100),                                                       \
           "How close to the gateway a party member must stand to go too, metres.")                                    \
    BOOL(bGatherCountdown, true, "Party",                                                                              \
         "A party doesn't go in the moment its leader presses E: a countdown starts (GatherSeconds), every member "    \
         "sees it, and those in the ring (GatherRadius) when it ends go in. The leader's E again, or walking out of "  \
         "the ring, calls it off. Off: in at once, as before.")                                                        \
    NUMBER(GatherSeconds, 0, "Party", AtLeast(0), Slider(1, 30), "The countdown, seconds.")                            \
    BOOL(bGatherCountdownAlone, false, "Party",                                                                        \
         "The countdown for a player with no party too (off: alone, in at once).")                                     \
    BOOL(bPortals, true, "Portal",                                                                                     \
         "Gateways, and the pathway's far end, are swirling portals (the Stylized Portal Shaders pack): "              \
         "PortalMaterial on a plane, its middle showing the gateway's surroundings (the far end's: the "               \
         "destination's). Off, or on a machine without the pack: the grey disc and the glowing end wall.")             \
    FIELD(FSoftObjectPath, PortalMaterial)                                                                             \
    NUMBER(PortalSize, 0, "Portal", AtLeast(0.5f), Slider(0.5f, 10),                                                   \
           "The portal's width and height, metres (its ring fills about 90%; the arch's opening is 3.8 m wide).")      \
    BOOL(bDowned, true, "Downed",                                                                                      \
         "Downed: in a party trip, dropping to 0 health leaves you downed for DownedSeconds (creatures leave you "     \
         "alone); a party member holding E beside you for ReviveSeconds brings you back with ReviveHealth of your "    \
         "health. Time runs out, no one is left standing, or you give up (hold Q): a death. Alone, or off: a death "   \
         "at once.")                                                                                                   \
    NUMBER(DownedSeconds, 0, "Downed", AtLeast(1), Slider(3, 120),                                                     \
           "How long a downed player waits for a revive, seconds.")                                                    \
    NUMBER(ReviveSeconds, 0, "Downed", AtLeast(0.2f), Slider(0.5f, 15),                                                \
           "How long a party member holds E to revive, seconds.")                                                      \
    NUMBER(ReviveRange, 0, "Downed", AtLeast(0.5f), Slider(1, 10), "How close they have to be, metres.")               \
    NUMBER(ReviveHealth, 0, "Downed", Between(0.05f, 1), Slider(0.05f, 1),                                             \
           "Share of full health a revived player comes back with.")

// Keeps the switches and numbers for gateways and trips in one settings object and adds one
// calculation, PartyLevel. Many numbers matter only while a switch is on: bDiscovery goes with
// DiscoverRadius, bNoTravelInCombat with CombatSeconds, bDeathPenalty with DeathCooldown.
// GatherRadius serves both bPartyMustGather and the countdown, so changing it moves both.
// WholePartySpreadMin and WholePartySpread bound the same distance and have to be tuned as a pair,
// the first no larger than the second. PartyLevel combines its argument with
// PartyLevelTowardHighest: levels 10 and 30 have a mean of 20, and a share of 0.5 moves that
// halfway to 30, giving 25.
class UVNGatewaySettings : public UDeveloperSettings
{
    // The two names repeat the class line above, own type first and parent second, so renaming the
    // class or giving it another parent means changing both places. The access label after this
    // line has to stay: members of a class are private unless stated otherwise, and other code
    // reads these settings directly, as gateways do with bPortals and PortalSize.
    VN_CLASS(UVNGatewaySettings, UDeveloperSettings)
public:
    // The list is handed over by name, without parentheses, so the preprocessor leaves it alone
    // until the helper calls it with its own five forms. That is why the list's parameters must
    // stay in the order NUMBER, INTEGER, BOOL, ENUM, FIELD, the same as in VN_ONLINE_SETTINGS,
    // which goes through this helper too and uses only FIELD. A new setting needs just a new line
    // in the list. Limit and slider are separate arguments there: DownedSeconds has AtLeast(1) but
    // Slider(3, 120), so 2 satisfies the limit yet lies outside the slider. The expansion counts
    // as one source line, so compile errors in a field are reported here.
    VN_SETTING_MEMBERS(VN_GATEWAY_SETTINGS)

    // The level a trip's creatures follow: the members' mean level moved
    // PartyLevelTowardHighest (limited to 0..1) of the way toward the highest.
    // 1 for no members.
    float PartyLevel(const TArray<int32>& MemberLevels) const;
};
