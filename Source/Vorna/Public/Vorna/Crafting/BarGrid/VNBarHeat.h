// A bar's heat: heating in a furnace toward its hottest, cooling in the room, and the
// colour hot metal glows. Degrees Celsius, seconds.
#pragma once
#include "Core/Color.h"

struct FVNForgeMaterial;
struct FVNFurnaceTier;

// The heat after Seconds: toward the furnace's MaxHeat in one, else toward the room's heat.
float StepHeat(float Heat, float Seconds, const FVNForgeMaterial& Metal, const FVNFurnaceTier* Furnace, float RoomHeat);

// The metal's own colour when cool, through dull red and orange to near white.
FLinearColor HeatColour(float Heat, const FVNForgeMaterial& Metal);
