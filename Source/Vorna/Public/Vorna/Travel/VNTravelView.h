// FVNTravelView: what a player's own heads-up display shows of travel, kept on
// the player's traveller component and replicated to that player only. Times
// named ...Until are absolute server world times in seconds (0: none).
//
// Until trips are built this holds the fields the character and the display
// read today; the trip work adds the rest of the view.
#pragma once
#include "Object/Reflection.h"

#include <string>

struct FVNTravelView
{
    VN_STRUCT(FVNTravelView)

    // A member of a running trip.
    bool bTravelling = false;
    // Until when the player counts as in combat.
    double CombatUntil = 0.0;
    // The message line and until when it shows.
    std::string Message;
    double MessageUntil = 0.0;
};
