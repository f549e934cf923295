// How a party reacts when one member leaves a trip early (a death, an abort or
// a drop-out by a wall). Shared by the gateway settings and the travel code.
#pragma once
#include "Object/Enum.h"

// Individual: only that member drops out; WholeParty: everyone drops out with them.
VN_ENUM(EVNPartyDropRule, uint8, Individual, WholeParty)
