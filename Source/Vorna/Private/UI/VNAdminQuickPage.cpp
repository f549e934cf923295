/*
 * Builds the quick page's data at compile time: arrays of key and label pairs, gathered into
 * headed groups and handed out as one span. Nothing is copied on the way: a group's Rows views one
 * of the arrays above it, and the returned span views the group array. All of it has static
 * storage, so the views hold for the whole run. The array order is the order in which a reader of
 * the span meets the headings and rows.
 */
#include "VNAdminQuickPage.h"

#include <array>

namespace
{
// The array's length is deduced from its rows, so one can be added or removed without touching a
// count. Each row names FVNQuickRow because the deduction needs typed elements. A key is a plain
// string of two names joined by a dot, so the compiler won't notice a misspelt one.
constexpr std::array Dangers = {
    FVNQuickRow{"Pathway.bSpawnCreatures", "Creatures"},
    FVNQuickRow{"Creatures.bRanged", "Ranged creatures (the Hurler throws, the Wisp casts)"},
    FVNQuickRow{"Creatures.bLunges", "Lungers leap at you (the Stalker)"},
    FVNQuickRow{"Creatures.bGrabs", "Grabbers hold you (the Clutcher)"},
    FVNQuickRow{"Creatures.bElites", "Elites (stronger, bigger, glowing)"},
    FVNQuickRow{"Creatures.bAttackSlots", "Attack slots (only a few attack you at once)"},
    FVNQuickRow{"Pathway.bWaves", "Waves and lulls"},
    FVNQuickRow{"Pathway.bCatchUp", "Catch-up (rushing brings them sooner)"},
    FVNQuickRow{"Pathway.bDespawnBehind", "Creatures left far behind go"},
    FVNQuickRow{"Pathway.bBarriers", "Barriers"},
    FVNQuickRow{"Player.bHitsSlow", "Hits slow you"},
    FVNQuickRow{"Player.bFriendlyFire", "Friendly fire"},
};
// The heading doesn't tell where a setting lives: the last two rows have Pathway keys. Code that
// reads the page has to go by the key.
constexpr std::array Gateways = {
    FVNQuickRow{"Gateways.bGateways", "Gateways work"},
    FVNQuickRow{"Gateways.bDiscovery", "Only to gateways you've discovered"},
    FVNQuickRow{"Gateways.bNoTravelInCombat", "No travelling in combat"},
    FVNQuickRow{"Gateways.CombatSeconds", "In combat for, seconds"},
    FVNQuickRow{"Gateways.UseCooldown", "Sealed after any trip, seconds"},
    FVNQuickRow{"Gateways.bAbortPenalty", "Aborting throws you back"},
    FVNQuickRow{"Gateways.AbortProgressLoss", "Share of the way an abort loses"},
    FVNQuickRow{"Gateways.AbortCooldown", "Sealed after an abort, seconds"},
    FVNQuickRow{"Gateways.bDeathPenalty", "Dying seals the gateways"},
    FVNQuickRow{"Gateways.DeathCooldown", "Sealed after a death, seconds"},
    FVNQuickRow{"Gateways.bPortals", "Portals (off: the grey disc)"},
    FVNQuickRow{"Gateways.PortalSize", "Portal size, metres"},
    FVNQuickRow{"Pathway.LengthFactor", "Pathway length factor"},
    FVNQuickRow{"Pathway.ViewDistance", "How far you see in the pathway, metres"},
};
constexpr std::array Parties = {
    FVNQuickRow{"Gateways.bDowned", "Downed and revived in a party"},
    FVNQuickRow{"Gateways.bGatherCountdown", "Gather countdown before a party goes in"},
    FVNQuickRow{"Gateways.GatherSeconds", "Countdown, seconds"},
    FVNQuickRow{"Gateways.PartyDropRule", "When one drops out"},
    FVNQuickRow{"Drops.Inconvenience", "How inconvenient a landing is"},
};
// The length and width labels carry the same "next bar" condition as ForgingNote in
// VNAdminTabs.cpp, so the two texts have to change together.
constexpr std::array Forging = {
    FVNQuickRow{"Forging.bForging", "Forging works"},
    FVNQuickRow{"Forging.StockLengthShare", "Starting bar's length, share of the piece's (the next bar)"},
    FVNQuickRow{"Forging.StockWidthShare", "Starting bar's width, share of the piece's (the next bar)"},
    FVNQuickRow{"Forging.bRectangleStock", "Starting bar: a plain rectangle, too thick (the next bar)"},
    FVNQuickRow{"Forging.bCentredPattern", "The pattern stays in the middle (hammering spreads out to it)"},
    FVNQuickRow{"Forging.bTopDownView", "Anvil and grinder seen straight from above"},
    FVNQuickRow{"Forging.FloatFit", "From above: the piece's length, share of the screen's height"},
    FVNQuickRow{"Forging.CursorScreenSpeed", "Cursor speed on the floating piece"},
    FVNQuickRow{"Forging.BlowStrength", "How hard a full blow squashes the metal"},
    FVNQuickRow{"Forging.bThinWarning", "Warn before a blow goes too thin"},
    FVNQuickRow{"Forging.bThinStops", "A blow that would go too thin isn't struck"},
};
// Each array turns into a span here, which can be a compile-time constant only because the arrays
// have static storage.
constexpr std::array Groups = {
    FVNQuickGroup{"Dangers", Dangers},
    FVNQuickGroup{"Gateways, portals and the pathway", Gateways},
    FVNQuickGroup{"Parties and landing", Parties},
    FVNQuickGroup{"Forging", Forging},
};
} // namespace

std::span<const FVNQuickGroup> AdminQuickGroups()
{
    return Groups;
}
