// How closely a bar matches its pattern, and what that makes of the piece: the shape
// score (cached on the grid while neither its thicknesses nor anything the score reads
// has changed, since clients draw it every frame), the coverage of the outline, the
// edge's sharpness, the quality and the grade.
#pragma once
#include "Core/CoreTypes.h"
#include "Vorna/Crafting/BarGrid/VNShapeScore.h"

#include <string>

struct FVNBarGrid;
struct FVNForgePattern;
class UVNForgingSettings;

// Finished: against the finished piece; else against the shaping target (left thick for
// the grinder, with the profile allowance around the outline).
FVNShapeScore ScoreShape(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                         bool bFinished);

FVNCoverage MeasureCoverage(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings);

// Mean sharpness of the metal's columns from the pattern's EdgeFrom on (the columns the
// bevel grinds), 0..1; 0 without an edge or metal.
float EdgeSharpness(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings);

// Quality 0..1 before the bevel angle's factor.
float PieceQuality(float Shape, int32 Cracks, float Burn, const UVNForgingSettings& Settings);

// "Masterwork", "Superior", "Fine", "Common" or "Crude".
std::string GradeName(float Quality, const UVNForgingSettings& Settings);
