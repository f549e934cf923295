// Grinding the bar: metal only leaves it. At the wheel (a contact at a share of the
// metal's length) the faces are evened toward the finished thickness, the profile is
// trimmed to the outline and, after the quench, the bevel is ground and the edge
// sharpened; in the close-up view a round pad under the cursor grinds to the blank.
// Plus the test smith's grinding to the blank. Plain functions over the grid; the smith
// component picks the mode, clamps the time and adds the wheel's wobble.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector2D.h"
#include "Object/Reflection.h"

struct FVNBarGrid;
struct FVNForgePattern;
struct FVNWheelTier;
class UVNForgingSettings;

VN_ENUM(EVNGrindMode, uint8, Faces, Profile, Bevel)

// Every wheel operation does nothing without a wheel (null) or without metal.
void GrindFaces(FVNBarGrid& Grid, const FVNForgePattern& Pattern, float Contact, float Seconds, const FVNWheelTier* Wheel,
                const UVNForgingSettings& Settings);
// Offset is across the bar from the metal's centre line, metres.
void GrindProfile(FVNBarGrid& Grid, float Contact, float Offset, float Seconds, const FVNWheelTier* Wheel,
                  const UVNForgingSettings& Settings);
// Side +1 grinds the edge at positive y, -1 the other; Angle in degrees on each face.
void GrindBevel(FVNBarGrid& Grid, const FVNForgePattern& Pattern, float Contact, float Side, float Angle, float Seconds,
                const FVNWheelTier* Wheel, const UVNForgingSettings& Settings);

// Pads work on the pattern laid at (OriginX, OriginY); Amount is time times speed.
void PadGrindFaces(FVNBarGrid& Grid, const FVNForgePattern& Pattern, double OriginX, double OriginY, const FVector2D& Centre,
                   float Radius, float Amount, float Rate, const UVNForgingSettings& Settings);
void PadGrindProfile(FVNBarGrid& Grid, const FVNForgePattern& Pattern, double OriginX, double OriginY,
                     const FVector2D& Centre, float Radius, float Amount, float Rate, const UVNForgingSettings& Settings);

// The most a filled cell well inside the outline is under the finished thickness, metres (at least 0).
float DeepestShortfall(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, double OriginX, double OriginY);

// True when metal inside the outline lies within ProfileRadius of the profile contact.
bool ProfileTouchesOutline(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                           float Contact, float Offset);

// Grinds in one mode until the piece matches (the test smith).
void GrindToBlank(FVNBarGrid& Grid, const FVNForgePattern& Pattern, EVNGrindMode Mode, const FVNWheelTier* Wheel,
                  const UVNForgingSettings& Settings);
