// Tuning of forging at the smithies: the bar grid, the hammer, the grinder, the quench,
// the stock, quality and grades, the bar's look, the stations, the close-up views and
// the fire light, with the four configured lists (patterns, metals, furnace and wheel
// tiers). Loaded from [/Script/Vorna.VNForgingSettings] of the game ini into the class
// default object; forging code reads that object at the moment of use, so an admin's
// change takes effect at the next use. Values below are the class defaults; the working
// values come from the ini.
#pragma once
#include "Core/CoreTypes.h"
#include "Vorna/Settings/VNSettingDeclare.h"
#include "Vorna/Settings/VNForgeRecords.h"
#include "Object/DeveloperSettings.h"
#include "Object/Object.h"
#include "Object/Reflection.h"

#include <vector>

// The fields of UVNForgingSettings in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_FORGING_SETTINGS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                        \
    BOOL(bForging, true, "Forging", "Forging works (the smithy's stations answer E).")                                 \
    FIELD(std::vector<FVNForgePattern>, Patterns)                                                                      \
    FIELD(std::vector<FVNForgeMaterial>, Materials)                                                                    \
    /* Tier 1 first. */                                                                                                \
    FIELD(std::vector<FVNFurnaceTier>, Furnaces)                                                                       \
    FIELD(std::vector<FVNWheelTier>, Wheels)                                                                           \
    NUMBER(CellSize, 0, "Bar", Between(0.002f, 0.02f), Slider(0.003f, 0.01f),                                          \
           "The bar's grid: a cell's side, metres (smaller: finer shaping, more to send and draw).")                   \
    NUMBER(RoomHeat, 0, "Bar", AtLeast(0), Slider(0, 50), "The room's heat: a bar cools toward it, degrees C.")        \
    NUMBER(ScaleLossPerHeat, 0, "Bar", Between(0, 0.2f), Slider(0, 0.05f),                                             \
           "Each time the bar goes into the furnace it loses this share of its metal to scale.")                       \
    NUMBER(BlowStrength, 0, "Anvil", Between(0.01f, 0.5f), Slider(0.02f, 0.3f),                                        \
           "How far one blow moves the metal where it lands squarely (the share it thins, at full heat).")             \
    NUMBER(HammerRadius, 0, "Anvil", AtLeast(0.005f), Slider(0.01f, 0.1f),                                             \
           "The hammer face's radius, metres (it moves less toward the rim).")                                         \
    NUMBER(BlowReach, 0, "Anvil", AtLeast(0.002f), Slider(0.005f, 0.15f),                                              \
           "How far a blow's push reaches into the metal around it, metres: it fades over about this distance, so "    \
           "the cells beside the hammer move a little less, the next ones less again (a smooth taper; small: a "       \
           "sharp bulge).")                                                                                            \
    NUMBER(PeenHalfWidth, 0, "Anvil", AtLeast(0.002f), Slider(0.003f, 0.05f),                                          \
           "The cross-peen's half width across its line, metres (its line reaches 1.5 x HammerRadius each way).")      \
    NUMBER(TapShare, 0, "Anvil", Between(0.05f, 1), Slider(0.1f, 1),                                                   \
           "A quick click is this share of a full blow; holding the button charges it to full over ChargeSeconds.")    \
    NUMBER(ChargeSeconds, 0, "Anvil", AtLeast(0.05f), Slider(0.2f, 3), "")                                             \
    NUMBER(BarSlideSpeed, 0, "Anvil", AtLeast(0.01f), Slider(0.05f, 1),                                                \
           "The left hand: how fast W/A/S/D slide the bar on the anvil, metres a second; how far a mouse wheel "       \
           "notch turns it, degrees.")                                                                                 \
    NUMBER(BarTurnDegrees, 0, "Anvil", AtLeast(1), Slider(1, 90), "")                                                  \
    NUMBER(BlowCooldown, 0, "Anvil", AtLeast(0.05f), Slider(0.1f, 2),                                                  \
           "The quickest blows can follow each other, seconds.")                                                       \
    NUMBER(ColdStrain, 0, "Anvil", Between(0, 1), Slider(0, 1),                                                        \
           "A full blow below the metal's working heat adds this much strain where it lands; at 1 it cracks there.")   \
    NUMBER(MinThickness, 0, "Anvil", AtLeast(0.0002f), Slider(0.0005f, 0.01f),                                         \
           "The thinnest a hammer can make the metal, metres (the grinder can take it off altogether).")               \
    NUMBER(CursorPerPixel, 0, "Anvil", AtLeast(0.00005f), Slider(0.0001f, 0.005f),                                     \
           "The hammer's cursor moves this far over the anvil per pixel of mouse, metres.")                            \
    NUMBER(AimPerPixel, 0, "Grinder", AtLeast(0.0001f), Slider(0.0005f, 0.01f),                                        \
           "The grinding wheel's contact moves along the bar this share of its length per pixel of mouse.")            \
    NUMBER(QuenchSoftShare, 0, "Quench", Between(0, 1), Slider(0, 1),                                                  \
           "Quenched outside the metal's window it still gets this share of the hardness it could have.")              \
    NUMBER(QuenchCrackChance, 0, "Quench", Between(0, 1), Slider(0, 1),                                                \
           "The chance quenching above the window cracks it, 0..1.")                                                   \
    NUMBER(GrindRadius, 0, "Grinder", AtLeast(0.002f), Slider(0.005f, 0.08f),                                          \
           "The wheel's reach along the bar from the contact, metres.")                                                \
    NUMBER(GrindAllowance, 0, "Shaping", AtLeast(0.0001f), Slider(0.0002f, 0.005f),                                    \
           "Shaping leaves this much more thickness than the finished piece's, metres, for the grinder to take off "   \
           "(the user's forging order, 2026-12-10: shape, even it out soft, quench, sharpen). The anvil's guide, "     \
           "its colours and the match at the anvil aim at it; the stock bar holds enough metal for it.")               \
    BOOL(bThinWarning, true, "Shaping",                                                                                \
         "The too-thin warning: amber where the metal nears the finished thickness, and on the hammer's cursor when "  \
         "the next blow would take a spot under it (it can't be put back). Off: only the colours and the quality "     \
         "cost.")                                                                                                      \
    BOOL(bThinStops, true, "Shaping",                                                                                  \
         "A blow that would take any spot under the finished thickness is not struck (hit lighter, or somewhere "      \
         "thicker); the extra width is left to the grinder's outline step. Off: the blow lands and the thin warning "  \
         "only warns.")                                                                                                \
    NUMBER(ThinWarning, 0, "Shaping", AtLeast(0.0001f), Slider(0.0002f, 0.004f),                                       \
           "Amber from this far above the finished thickness, metres.")                                                \
    NUMBER(StockWidthShare, 0, "Shaping", Between(0.2f, 1), Slider(0.3f, 1),                                           \
           "The stock's width: a rectangular bar (bRectangleStock) this share of the piece's widest (the user's "      \
           "ask, 2026-12-11: start it wider, widening was the hard part); the outline-shaped one, this share of its "  \
           "width at each point. As thick as the metal makes it; shaping spreads it out to the outline and thins it.") \
    NUMBER(StockLengthShare, 0, "Shaping", Between(0.2f, 1), Slider(0.3f, 1),                                          \
           "... and at this share of its length, the outline squeezed to fit (the user's ask, 2026-12-10: thinning "   \
           "a full-length bar always made it far too long; start it shorter and thicker, so the thinning draws it "    \
           "out to length). 1: the piece's full length, as before. A pattern can have its own (its "                   \
           "StockLengthShare: the axe head's is 1).")                                                                  \
    BOOL(bRectangleStock, true, "Shaping",                                                                             \
         "The stock is a plain rectangular bar, thicker than needed everywhere: StockLengthShare of the piece's "      \
         "length, StockWidthShare of its widest width, the same thickness all over. Off: the stock has the piece's "   \
         "outline.")                                                                                                   \
    BOOL(bCentredPattern, true, "Shaping",                                                                             \
         "The pattern lies in the middle of the bar's grid, where the starting bar starts, and stays there: "          \
         "hammering spreads the metal out to it, toward the handle end and the tip. Off: the pattern is laid from "    \
         "the metal's handle end along its middle, so it moves as that end moves.")                                    \
    NUMBER(ProfileAllowance, 0, "Shaping", AtLeast(0.001f), Slider(0.002f, 0.02f),                                     \
           "Shaping: metal this far outside the outline (each side, metres) still counts as right: the grinder's "     \
           "profile takes it to the exact shape.")                                                                     \
    NUMBER(ProfileRadius, 0, "Grinder", AtLeast(0.002f), Slider(0.003f, 0.03f),                                        \
           "The grinder's profile: the reach of the wheel's rim around the contact, metres.")                          \
    NUMBER(BevelAngle, 0, "Grinder", Between(3, 60), Slider(5, 45),                                                    \
           "The bevel's angle to start with, degrees (the mouse wheel changes it at the grinder, BevelAngleMin to "    \
           "BevelAngleMax): shallower is a thinner, sharper edge with a wider bevel.")                                 \
    NUMBER(BevelAngleMin, 0, "Grinder", Between(3, 60), Slider(3, 30), "")                                             \
    NUMBER(BevelAngleMax, 0, "Grinder", Between(3, 60), Slider(15, 60), "")                                            \
    NUMBER(EdgeAngleTolerance, 0, "Grinder", Between(0.1f, 20), Slider(0.5f, 10),                                      \
           "The bevel within this many degrees of the recipe's angle (the pattern's EdgeAngle) costs nothing.")        \
    NUMBER(EdgeAngleCost, 0, "Grinder", Between(0.001f, 0.2f), Slider(0.005f, 0.05f),                                  \
           "Past that, each degree off costs this share of the piece's quality ...")                                   \
    NUMBER(EdgeAngleCostMax, 0, "Grinder", Between(0.01f, 1), Slider(0.05f, 0.5f), "... at most this share.")          \
    NUMBER(FaceGrindBite, 0, "Grinder", AtLeast(0.0001f), Slider(0.0002f, 0.003f),                                     \
           "The grinder on the faces takes only metal within this much of the highest at the contact, metres: the "    \
           "high spots go first, evening the thickness out.")                                                          \
    NUMBER(WidthWeight, 0, "Quality", AtLeast(0), Slider(0, 3),                                                        \
           "How much a shape miss costs: the width's (the outline), the length's and the thickness's.")                \
    NUMBER(LengthWeight, 0, "Quality", AtLeast(0), Slider(0, 3), "")                                                   \
    NUMBER(ThicknessWeight, 0, "Quality", AtLeast(0), Slider(0, 3), "")                                                \
    NUMBER(ThinWeight, 0, "Quality", AtLeast(0), Slider(0, 5),                                                         \
           "Metal thinner than the finished piece can't be put back: each share of the piece's metal (inside its "     \
           "outline) that thin costs this much of the shape's score.")                                                 \
    NUMBER(CrackPenalty, 0, "Quality", Between(0, 1), Slider(0, 0.5f), "Each crack takes this share off the quality.") \
    NUMBER(BurnPerSecond, 0, "Quality", Between(0, 1), Slider(0, 0.5f),                                                \
           "Each second above the metal's burning heat takes this share off the quality.")                             \
    NUMBER(GradeCommon, 0, "Quality", Between(0, 1), Slider(0, 1),                                                     \
           "The least quality for each grade above Crude: Common, Fine, Superior, Masterwork.")                        \
    NUMBER(GradeFine, 0, "Quality", Between(0, 1), Slider(0, 1), "")                                                   \
    NUMBER(GradeSuperior, 0, "Quality", Between(0, 1), Slider(0, 1), "")                                               \
    NUMBER(GradeMasterwork, 0, "Quality", Between(0, 1), Slider(0, 1), "")                                             \
    NUMBER(SurfaceSmoothing, 0, "Look", Between(0, 1), Slider(0, 1),                                                   \
           "How the bar is drawn: how much each spot's thickness blends with its neighbours' (0: every hammer mark "   \
           "sharp, 1: very smooth). Only the look.")                                                                   \
    INTEGER(OutlineSmoothing, 0, "Look", Between(0, 30), Slider(0, 20),                                                \
            "How many cells along its length the bar's drawn outline is smoothed over (0: it follows the cells, "      \
            "steps and all). Only the look.")                                                                          \
    NUMBER(EdgeRounding, 0, "Look", Between(0.0001f, 0.01f), Slider(0.0005f, 0.005f),                                  \
           "How far in from its outline the bar's faces curve down to the edge, metres (a forged, rounded edge). "     \
           "Only the look.")                                                                                           \
    NUMBER(BarGlow, 0, "Look", Between(0, 20), Slider(0, 5),                                                           \
           "How brightly the hot bar glows (its emission, times the heat's colour), so it reads as hot without its "   \
           "glow washing out the shape the hammer gives it (the user, 2026-12-11). Only the look.")                    \
    NUMBER(BarMetallic, 0, "Look", Between(0, 1), Slider(0, 1),                                                        \
           "How metallic the bar's surface is, 0..1 (more: the light's highlights show its dents and ridges). Only "   \
           "the look.")                                                                                                \
    NUMBER(BarRoughness, 0, "Look", Between(0.05f, 1), Slider(0.1f, 1),                                                \
           "How rough the bar's surface is, 0..1 (low: sharp shiny highlights; high: soft and dull). Only the look.")  \
    NUMBER(BarThinGlow, 0, "Look", Between(0, 10), Slider(0, 4),                                                       \
           "The hot bar's glow follows its thickness, like a heightmap (the user's idea, 2026-12-11): metal thinner "  \
           "than the thickest glows up to this much brighter, so every hammer mark shows as a brighter or darker "     \
           "patch. 0: even.")                                                                                          \
    NUMBER(BarSlopeDarken, 0, "Look", Between(0, 20), Slider(0, 8),                                                    \
           "The glow dims on slopes (the walls of each dent), this strongly, so the shape shows without a lamp. 0: "   \
           "even.")                                                                                                    \
    NUMBER(BarScale, 0, "Look", Between(0, 1), Slider(0, 1),                                                           \
           "How much the forge scale's mottling shows on the bar's surface, 0..1 (a forged texture, not a smooth "     \
           "blob).")                                                                                                   \
    NUMBER(StationRange, 0, "Smithy", AtLeast(0.5f), Slider(1, 5),                                                     \
           "How close to a station you must stand to use it (E), metres.")                                             \
    NUMBER(CameraBlend, 0, "Smithy", AtLeast(0.01f), Slider(0.05f, 2),                                                 \
           "The camera's blend into and out of the close-up at the anvil and grinder, seconds.")                       \
    BOOL(bWorkLights, true, "Smithy light",                                                                            \
         "A work light over the anvil and over the grinding wheel, coming in low from the far side, so the metal's "   \
         "dents, ridges and edges show (the user's ask, 2026-12-10: the light made it hard to see what the metal "     \
         "was doing; the sun from high up lit the bar flat).")                                                         \
    NUMBER(WorkLightIntensity, 0, "Smithy light", AtLeast(1), Slider(10, 600),                                         \
           "How bright each work light is, candela (the sun on the bar is about 5 lux; 100 cd lights it about 20 "     \
           "lux).")                                                                                                    \
    NUMBER(WorkLightRake, 0, "Smithy light", Between(5, 85), Slider(10, 70),                                           \
           "How high above the bar's face the work light comes from, degrees: low shows the surface's shape most "     \
           "(raking light), high lights it flat.")                                                                     \
    NUMBER(CloseUpExposure, 0, "Smithy light", Between(-4, 4), Slider(-3, 3),                                          \
           "The close-up views at the anvil and the wheel are this many stops darker (negative) or brighter than "     \
           "the camera would make them, so the glowing bar isn't washed out into one flat colour. 0: as the scene's "  \
           "exposure.")                                                                                                \
    BOOL(bFloatingPiece, true, "Anvil view",                                                                           \
         "At the anvil the piece floats in the middle of the view, in its own light, and is worked there; the real "   \
         "one lies on the anvil behind it and takes the same shape (the user's design, 2026-12-11). Off: worked on "   \
         "the anvil itself.")                                                                                          \
    NUMBER(BarTurnSpeed, 0, "Anvil view", AtLeast(1), Slider(20, 360),                                                 \
           "The left hand with the floating piece (the user's design, 2026-12-11): A/D turn the piece, its top "       \
           "speed in degrees a second ...")                                                                            \
    NUMBER(BarTurnEase, 0, "Anvil view", AtLeast(0.01f), Slider(0.05f, 1),                                             \
           "... reached (and lost, letting go) in this many seconds: it eases in and out.")                            \
    NUMBER(BarRollSpeed, 0, "Anvil view", AtLeast(1), Slider(30, 720),                                                 \
           "W/S roll it toward its edge (W one edge, S the other), degrees a second; let go and it settles flat or "   \
           "on the edge it's nearer (a bar can't rest part way).")                                                     \
    NUMBER(BrushMin, 0, "Anvil view", Between(0.1f, 1), Slider(0.2f, 1),                                               \
           "The hammer's brush (the mouse wheel): its size as a share of HammerRadius, from this (a small, light, "    \
           "precise blow) ...")                                                                                        \
    NUMBER(BrushMax, 0, "Anvil view", Between(1, 4), Slider(1, 3),                                                     \
           "... to this (a big, heavy one). The metal a blow moves goes with its size.")                               \
    NUMBER(BrushStart, 0, "Anvil view", Between(0.1f, 4), Slider(0.2f, 3),                                             \
           "The brush's size at the start, between BrushMin and BrushMax.")                                            \
    NUMBER(BrushStep, 0, "Anvil view", Between(0.01f, 1), Slider(0.02f, 0.5f),                                         \
           "One notch of the mouse wheel changes the brush's size this much.")                                         \
    NUMBER(GrindPadRadius, 0, "Anvil view", Between(0.002f, 0.1f), Slider(0.005f, 0.04f),                              \
           "Grinding to the blank (the user's design, 2026-12-11): the pad's reach at brush 100%, metres.")            \
    NUMBER(GrindSpeed, 0, "Anvil view", Between(0.05f, 20), Slider(0.2f, 15),                                          \
           "... and how fast it grinds, times the wheel's own rates (FaceRate evening the thickness, GrindRate the "   \
           "outline).")                                                                                                \
    BOOL(bEvenToThinnest, false, "Anvil view",                                                                         \
         "Evening the thickness (key 1 at the wheel) takes every spot down to the thinnest spot inside the outline. "  \
         "Off: down to the pattern's thickness; a spot already too thin stays as it is and does not take the rest "    \
         "under.")                                                                                                     \
    NUMBER(FloatDistance, 0, "Anvil view", Between(0.15f, 2), Slider(0.25f, 1.2f),                                     \
           "How far in front of the camera the floating piece is, metres (nearer: bigger on screen).")                 \
    BOOL(bTopDownView, true, "Anvil view",                                                                             \
         "Seen straight from above: the camera AnvilViewUp above the work spot, looking straight down; the floating "  \
         "piece lies flat to the screen, handle on the left, as a copy scaled so that its length takes FloatFit of "   \
         "the screen's height, so turning it never takes an end off the screen; at the anvil and the grinder alike. "  \
         "Off: the angled view (AnvilViewBack, AnvilViewAim, FloatTilt, FloatRaise) at full size.")                    \
    BOOL(bHideBodyAtWork, true, "Anvil view",                                                                          \
         "At the anvil or the grinder, the player's own body is hidden from them (the close-up looks down past it; "   \
         "the user's ask, 2026-12-11). Others still see it.")                                                          \
    NUMBER(FloatFit, 0, "Anvil view", Between(0.2f, 1), Slider(0.4f, 1),                                               \
           "Seen from above, the piece's length takes this share of the screen's height (it's drawn scaled to fit).")  \
    NUMBER(CursorScreenSpeed, 0, "Anvil view", Between(0.1f, 10), Slider(0.5f, 5),                                     \
           "On the floating piece (anvil and grinder), the cursor crosses the screen this many pixels per pixel of "   \
           "mouse (1: as fast as the mouse's own pointer), whatever the piece's size (the user's ask, 2026-12-11: "    \
           "too slow).")                                                                                               \
    NUMBER(FloatTilt, 0, "Anvil view", Between(0, 80), Slider(0, 70),                                                  \
           "How far the floating piece's face leans back from facing the camera, degrees (0: flat to the screen, so "  \
           "its thickness doesn't show; more shows it in depth).")                                                     \
    NUMBER(FloatLightIntensity, 0, "Anvil view", AtLeast(0.1f), Slider(1, 200),                                        \
           "The floating piece's own light, candela: it lights only the piece, low across its face (WorkLightRake), "  \
           "so the room behind can stay dim.")                                                                         \
    NUMBER(FloatLightRake, 0, "Anvil view", Between(2, 85), Slider(5, 60),                                             \
           "How high above the floating piece's face its light comes from, degrees: low rakes across it, so every "    \
           "dent and ridge the hammer leaves throws a shadow; high lights it flat.")                                   \
    NUMBER(AnvilViewExposure, 0, "Anvil view", Between(-6, 4), Slider(-4, 2),                                          \
           "With the floating piece, the anvil view is this many stops darker (negative) than the scene's exposure, "  \
           "so the room behind is dim and the floating piece, in its own light, stands out (in place of "              \
           "CloseUpExposure there).")                                                                                  \
    NUMBER(FloatRaise, 0, "Anvil view", Between(-30, 30), Slider(-20, 20),                                             \
           "The floating piece sits this far above the middle of the view, degrees, so the anvil and the real bar "    \
           "below it stay in sight.")                                                                                  \
    NUMBER(AnvilViewBlur, 0, "Anvil view", Between(0, 32), Slider(0, 8),                                               \
           "The anvil behind the floating piece is out of focus (depth of field, this f-number: lower is blurrier). "  \
           "0: sharp.")                                                                                                \
    NUMBER(AnvilViewVeil, 0, "Anvil view", Between(0, 1), Slider(0, 1),                                                \
           "A see-through dark veil behind the floating piece, this dark (0: none, 1: black), so the room and the "    \
           "anvil are dim and the piece is what's seen (its own light is in front of it).")                            \
    NUMBER(OutlineWidth, 0, "Anvil view", Between(0.1f, 5), Slider(0.2f, 3),                                           \
           "The pattern's outline at the anvil, as thick as this, millimetres (a thin tube, smooth on screen).")       \
    NUMBER(AnvilViewBack, 0, "Anvil view", Between(0.2f, 3), Slider(0.4f, 2),                                          \
           "The anvil view's camera: this far back from the anvil's face (toward the smith), metres.")                 \
    NUMBER(AnvilViewUp, 0, "Anvil view", Between(0.2f, 3), Slider(0.4f, 2),                                            \
           "... this high above the anvil's face, metres.")                                                            \
    NUMBER(AnvilViewAim, 0, "Anvil view", Between(-1, 2), Slider(-0.5f, 1),                                            \
           "... looking at the point this high above the anvil's face, metres (higher: the anvil sits lower in the "   \
           "view, below the floating piece).")                                                                         \
    BOOL(bFireFlicker, true, "Fire light", "The forge's and the torch's light flickers like a fire. Off: steady.")     \
    NUMBER(FireFlicker, 0, "Fire light", Between(0.01f, 1), Slider(0.05f, 0.8f),                                       \
           "How much the firelight's brightness wavers, as a share of it (0.35: up to about a third brighter or "      \
           "dimmer).")                                                                                                 \
    NUMBER(FireFlickerSpeed, 0, "Fire light", AtLeast(0.1f), Slider(0.5f, 6),                                          \
           "How quickly the firelight wavers, slow wavers a second (its quicker licks go about three times as fast).") \
    NUMBER(FireSway, 0, "Fire light", Between(0.001f, 0.3f), Slider(0.005f, 0.1f),                                     \
           "How far the firelight drifts as it burns, metres: it makes the shadows move.")

// Turns the one macro list above into a settings class and adds two const lookups for the tiered
// equipment. VN_FORGING_SETTINGS takes five macros as parameters, and each entry is written
// through one of them, so the same list can be expanded with different macros without being
// copied. Plain numbers and switches carry their limits, category and help text in their entry,
// while the four lists are given only as a type and a name. Code that needs a furnace or wheel
// goes through the lookups with a tier counted from 1, so the order of the rows in those two lists
// carries meaning.
class UVNForgingSettings : public UDeveloperSettings
{
    // The two arguments repeat the class's own name and its direct base from the line above, so a
    // rename or a change of base has to be made in both places. The access label after it is
    // needed because members of a class are private by default: it makes the settings and lookups
    // below readable by other code, whatever access level the macro leaves behind.
    VN_CLASS(UVNForgingSettings, UDeveloperSettings)

public:
    // A new setting goes into the list, not here. Every list line but the last must end in a
    // backslash, and a note inside it must be a block comment: lines are joined before comments
    // are removed, so a // note would swallow all the entries after it. A FIELD type with a bare
    // comma, such as a two-argument template, would be split into two macro arguments; the commas
    // in Between and Slider are shielded by their parentheses. Keep neighbouring entries together,
    // as some help texts carry on from the one before: EdgeAngleCostMax finishes EdgeAngleCost's
    // sentence, and BrushMax finishes BrushMin's.
    VN_SETTING_MEMBERS(VN_FORGING_SETTINGS)

    // The row of a tier (clamped to 1..count; tier 1 is the first row); none for an empty list.
    const FVNFurnaceTier* GetFurnaceTier(int32 Tier) const;
    // Follows the same clamping rule as the furnace lookup: with three rows, tier 2 gives the
    // second row, tier 0 the first and tier 5 the third. An out-of-range tier therefore doesn't
    // show up as a missing row; a null result means the list is empty, and callers must test for
    // that before reading through the pointer. The row is const, so a caller can't alter the
    // settings through it. Look it up again at each use rather than storing it, since a pointer to
    // a std::vector's element dangles once the vector is refilled or reallocated.
    const FVNWheelTier* GetWheelTier(int32 Tier) const;
};
