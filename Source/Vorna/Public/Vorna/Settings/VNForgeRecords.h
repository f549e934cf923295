// The configuration rows of forging: what can be made (pattern), what it is made of
// (metal) and the station tiers (furnace, wheel). Plain reflected values filled from
// the game ini as elements of the forging settings' lists; read-only at run time except
// through the admin override layer. The pattern's shape along its length and the
// metal's response to heat live here as member functions.
#pragma once
#include "Core/Color.h"
#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Object/Object.h"
#include "Object/Reflection.h"

#include <string>
#include <vector>

class UVNForgingSettings;
struct FVNFurnaceTier;

// One thing that can be made. Lengths in metres; shares of the length from the handle end.
struct FVNForgePattern
{
    VN_STRUCT(FVNForgePattern)

    FName Id;
    std::string Name;
    float Length = 0.0f;
    // Full width at evenly spaced stations from the handle end (share 0) to the tip (share 1).
    std::vector<float> Widths;
    // Spine thickness, used when Thicknesses is empty.
    float Thickness = 0.0f;
    std::vector<float> Thicknesses;
    // Thickness at the edges from EdgeFrom to the tip; 0: as thick as the spine.
    float EdgeThickness = 0.0f;
    // The stock holds this many times the blank's metal (below 1 counts as 1).
    float StockExtra = 0.0f;
    // 0 or less: the settings' StockLengthShare.
    float StockLengthShare = 0.0f;
    bool bOutlineStock = false;
    float MinMetal = 0.0f;
    float EdgeFrom = 0.0f;
    // Degrees on each face; 0: the settings' BevelAngle.
    float EdgeAngle = 0.0f;
    int32 AnvilTier = 1;
    FSoftObjectPath GhostMesh;

    // Shape along the length; U is clamped to 0..1.
    float WidthAt(float U) const;
    float ThicknessAt(float U) const;
    // Thinner than this a spot is too thin: it can't be put back.
    float ThinLimitAt(float U) const;
    // The target while shaping: left thick for the grinder.
    float ShapingThicknessAt(float U, const UVNForgingSettings& Settings) const;
    // S is the share from the centre line (0) to the edge (1).
    float ThicknessAcross(float U, float S) const;
    float MaxWidth() const;

    // Cubic metres of the finished piece (edge taper included).
    double FinishedVolume() const;
    // Cubic metres at the spine thickness plus Extra across the whole width.
    double VolumeWithExtra(float Extra) const;
    float StockLengthShareFor(const UVNForgingSettings& Settings) const;

    float RecipeAngle(const UVNForgingSettings& Settings) const;
    // Quality factor for a mean bevel angle; 1 when no bevel was ground (angle 0 or less).
    float EdgeAngleFactor(float MeanAngle, const UVNForgingSettings& Settings) const;
};

// One metal. Heats in degrees Celsius.
struct FVNForgeMaterial
{
    VN_STRUCT(FVNForgeMaterial)

    FName Id;
    std::string Name;
    int32 FurnaceTier = 1;
    float WorkHeat = 0.0f;
    float IdealHeat = 0.0f;
    float BurnHeat = 0.0f;
    float QuenchHeat = 0.0f;
    float QuenchWindow = 0.0f;
    // Share of its heat above the room's lost per second out of the furnace.
    float CoolRate = 0.0f;
    float Workability = 0.0f;
    float MaxHardness = 0.0f;
    FLinearColor Colour = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);

    // Share a full blow thins at this heat.
    float BlowShareAt(float Heat, const UVNForgingSettings& Settings) const;
    // Hardness 0..100 of a quench at Heat after heating in Furnace (none: no cap of its own).
    float QuenchHardness(const FVNFurnaceTier* Furnace, float Heat, const UVNForgingSettings& Settings,
                         bool& bOutAboveWindow) const;
};

struct FVNFurnaceTier
{
    VN_STRUCT(FVNFurnaceTier)

    std::string Name;
    float MaxHeat = 0.0f;
    // Degrees a second from room heat, slowing as it nears MaxHeat.
    float HeatRate = 0.0f;
    float HardnessCap = 0.0f;
};

struct FVNWheelTier
{
    VN_STRUCT(FVNWheelTier)

    std::string Name;
    // Width taken off at the contact, metres a second.
    float GrindRate = 0.0f;
    // Thickness taken off at the contact, metres a second.
    float FaceRate = 0.0f;
    // Sharpening a second (1 is fully sharp).
    float SharpenRate = 0.0f;
    // How far the contact wanders, metres.
    float Wobble = 0.0f;
};
