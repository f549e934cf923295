// UVNDropSettings: the tuning of the drop-point search — where a player who
// dies in a pathway, aborts a trip or is dropped out by a wall lands back in the
// world, how inconvenient that spot is, and what counts as valid ground. The
// search reads the default object when it runs. Units: metres, degrees, shares of 1.
#pragma once
#include "Object/DeveloperSettings.h"

#include "Core/CoreTypes.h"
#include "Vorna/Settings/VNSettingDeclare.h"

// The fields of UVNDropSettings in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_DROP_SETTINGS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                           \
    NUMBER(RadiusShare, 0, "Half circle", AtLeast(0.01f), Slider(0.05f, 2),                                            \
           "A death or an abort lands you anywhere in a half circle around P, the point on the straight A-B line "     \
           "matching your progress (after an abort's loss). The half circle's straight edge crosses the line at P "    \
           "and it curves back toward A, so you never land further along than P. Its radius is this share of the "     \
           "distance still left from P to B (0.5: dying early lands you far off the line, dying late near it).")       \
    NUMBER(MinRadius, 0, "Half circle", AtLeast(1), Slider(1, 200),                                                    \
           "The half circle's radius is never less than this, metres.")                                                \
    NUMBER(Inconvenience, 0, "Inconvenience", Between(0, 1), Slider(0, 1),                                             \
           "How inconvenient the landing spot is (always on safe ground): 0 anywhere in the half circle at random; "   \
           "1 the most inconvenient of Candidates safe spots, by the four kinds of inconvenience below (each weighs "  \
           "this much). In between, a mix. The half circle also grows by InconvenienceGrowth at 1, for room.")         \
    NUMBER(InconvenientBack, 0, "Inconvenience", Between(0, 1), Slider(0, 1),                                          \
           "Inconvenient: further back toward where you started.")                                                     \
    NUMBER(InconvenientSide, 0, "Inconvenience", Between(0, 1), Slider(0, 1),                                          \
           "Inconvenient: further off to the side of the route.")                                                      \
    NUMBER(InconvenientRough, 0, "Inconvenience", Between(0, 1), Slider(0, 1),                                         \
           "Inconvenient: on rough ground (the ground's height changes a lot around it: hills, hollows).")             \
    NUMBER(InconvenientFarFromGateways, 0, "Inconvenience", Between(0, 1), Slider(0, 1),                               \
           "Inconvenient: far from any gateway.")                                                                      \
    NUMBER(InconvenienceGrowth, 0, "Inconvenience", AtLeast(0), Slider(0, 2),                                          \
           "At Inconvenience 1 the half circle is this share bigger (0.5: half as big again).")                        \
    INTEGER(Candidates, 0, "Inconvenience", AtLeast(2), Slider(2, 40),                                                 \
            "How many safe spots are compared (more: closer to the most inconvenient there is, more traces).")         \
    NUMBER(RoughProbe, 0, "Inconvenience", AtLeast(1), Slider(2, 50),                                                  \
           "Rough ground: the ground's height is compared this far around a spot, metres.")                            \
    NUMBER(RoughSpan, 0, "Inconvenience", AtLeast(0.5f), Slider(1, 50),                                                \
           "... and this much rise or fall within that counts as fully rough, metres.")                                \
    NUMBER(FarFromGatewayDistance, 0, "Inconvenience", AtLeast(10), Slider(20, 2000),                                  \
           "Far from gateways: this far from the nearest one counts as fully far, metres.")                            \
    INTEGER(Tries, 0, "Valid ground", AtLeast(1), Slider(1, 200),                                                      \
            "Tries at random spots (for all the Candidates) before falling back to the nearest gateway.")              \
    NUMBER(MaxSlopeDegrees, 0, "Valid ground", Between(1, 89), Slider(1, 89), "Steepest ground that counts, degrees.") \
    NUMBER(TraceUp, 0, "Valid ground", AtLeast(1), Slider(1, 2000),                                                    \
           "The ground search starts this far above the route's height, metres.")                                      \
    NUMBER(TraceDown, 0, "Valid ground", AtLeast(1), Slider(1, 2000), "... and ends this far below it, metres.")       \
    NUMBER(ClearRadius, 0, "Valid ground", AtLeast(0.1f), Slider(0.1f, 3), "Room needed to stand: radius, metres.")    \
    NUMBER(ClearHeight, 0, "Valid ground", AtLeast(0.3f), Slider(0.3f, 5), "Room needed to stand: height, metres.")    \
    BOOL(bAvoidWater, true, "Valid ground", "Water volumes (physics volumes marked as water) don't count as ground.")  \
    BOOL(bUseNavMesh, true, "Valid ground",                                                                            \
         "When the map has a nav mesh, a landing spot must be on it (snapped within NavReach).")                       \
    NUMBER(NavReach, 0, "Valid ground", AtLeast(0.1f), Slider(0.1f, 10),                                               \
           "How far a landing spot may be snapped to reach the nav mesh, metres.")

// Holds values only; the search itself lives with its caller. The radius follows the distance
// left: on a 1000 m route with P at 300 m, RadiusShare 0.5 gives 0.5 x 700 = 350 m, and at
// Inconvenience 1 an InconvenienceGrowth of 0.5 makes that 525 m. With 10 m left the share gives
// only 5 m, and MinRadius keeps the half circle from shrinking to a point. Tries is one budget for
// all Candidates together, so raising Candidates without Tries may leave fewer spots to compare,
// and stricter ground rules use up more tries before the fallback to the nearest gateway.
class UVNDropSettings : public UDeveloperSettings
{
    // Both arguments repeat the class line above and have to change with it. Since the search
    // reads the shared default object each time it runs, a changed value counts from the next drop
    // on and needs no copy refreshed, but it counts for every world of the process at once. The
    // label after the macro makes the fields public, which the search needs to read them directly,
    // as this class has no accessors.
    VN_CLASS(UVNDropSettings, UDeveloperSettings)
public:
    // Expands the list above, which uses only the NUMBER, INTEGER and BOOL forms; ENUM and FIELD
    // stay as parameters because the settings lists share one signature. The number defaults of 0
    // lie below several fields' own minimums (Tries needs 1, Candidates 2), so real values must be
    // loaded before a search runs. The limit and the slider range are separate: RadiusShare may go
    // down to 0.01 though its slider starts at 0.05. TraceUp and TraceDown are both measured from
    // the route's height: at height 20 with 50 up and 100 down, the ground search runs from 70 to
    // -80, and ground outside that span is not found.
    VN_SETTING_MEMBERS(VN_DROP_SETTINGS)
};
