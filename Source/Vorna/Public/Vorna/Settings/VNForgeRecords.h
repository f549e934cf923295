// The configuration rows of forging: what can be made (pattern), what it is made of
// (metal) and the station tiers (furnace, wheel). Plain reflected values filled from
// the game ini as elements of the forging settings' lists; read-only at run time except
// through the admin override layer. The pattern's shape along its length and the
// metal's response to heat live here as member functions.
#pragma once
#include "Core/Color.h"
#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Vorna/Settings/VNSettingDeclare.h"
#include "Object/Object.h"
#include "Object/Reflection.h"

#include <string>
#include <vector>

class UVNForgingSettings;
struct FVNFurnaceTier;

// The fields of FVNForgePattern in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_FORGE_PATTERN_FIELDS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                    \
    FIELD(FName, Id)                                                                                                   \
    FIELD(std::string, Name)                                                                                           \
    NUMBER(Length, 0, "Shape", AtLeast(0.05f), Slider(0.05f, 2), "The finished length, metres.")                       \
    /* Full width at evenly spaced stations from the handle end (share 0) to the tip (share 1). */                     \
    FIELD(std::vector<float>, Widths)                                                                                  \
    NUMBER(Thickness, 0, "Shape", AtLeast(0.001f), Slider(0.001f, 0.05f),                                              \
           "The finished thickness along its middle (the spine), metres: throughout, unless Thicknesses gives it "     \
           "along the piece.")                                                                                         \
    FIELD(std::vector<float>, Thicknesses)                                                                             \
    NUMBER(EdgeThickness, 0, "Shape", AtLeast(0), Slider(0, 0.02f),                                                    \
           "At its edges, from EdgeFrom to the tip (the bevel), metres. 0: as thick as the spine.")                    \
    NUMBER(StockExtra, 0, "Stock", AtLeast(1), Slider(1, 2),                                                           \
           "The stock bar has this many times the blank's metal (at the shaping thickness: room for scale).")          \
    NUMBER(StockLengthShare, 0, "Stock", Between(0, 1), Slider(0, 1),                                                  \
           "Its stock starts at this share of its length (0: Forging > Shaping > StockLengthShare, everyone's). A "    \
           "piece that widens a lot (an axe's bit) wants its full length, 1: started short, the hammer thins the "     \
           "wide end to its thickness before it's anywhere near wide enough.")                                         \
    BOOL(bOutlineStock, false, "Stock",                                                                                \
         "Its stock keeps the piece's outline even where Forging > Shaping > bRectangleStock makes bars plain "        \
         "rectangles. For a piece whose width changes a lot (an axe's bit widens from 3.5 to 11 cm): a bar of one "    \
         "width has too little metal where it must be wide, and spreading it there goes under the finished "           \
         "thickness (2026-12-11: the test smith got the axe head only to 39% from a rectangle).")                      \
    NUMBER(MinMetal, 0, "Stock", Between(0.1f, 1), Slider(0.3f, 1),                                                    \
           "Less metal than this share of the finished piece's and it's scrap.")                                       \
    NUMBER(EdgeFrom, 0, "Shape", Between(0, 1), Slider(0, 1),                                                          \
           "Where the sharpened edge starts, as a share of the length from the handle end (1: no edge).")              \
    NUMBER(EdgeAngle, 0, "Shape", Between(0, 60), Slider(0, 40),                                                       \
           "The angle to sharpen the edge at, degrees on each face: the grinder starts the bevel at it, and the "      \
           "piece's quality counts how close the bevel came (Forging > EdgeAngleTolerance, EdgeAngleCost). 0: the "    \
           "grinder uses Forging > BevelAngle.")                                                                       \
    INTEGER(AnvilTier, 1, "Pattern", AtLeast(1), Slider(1, 6),                                                         \
            "The anvil tier it needs (ornate pieces later need better anvils).")                                       \
    FIELD(FSoftObjectPath, GhostMesh)

// One thing that can be made. Lengths in metres; shares of the length from the handle end.
struct FVNForgePattern
{
    VN_STRUCT(FVNForgePattern)

    VN_SETTING_MEMBERS(VN_FORGE_PATTERN_FIELDS)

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

// The fields of FVNForgeMaterial in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_FORGE_MATERIAL_FIELDS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                   \
    FIELD(FName, Id)                                                                                                   \
    FIELD(std::string, Name)                                                                                           \
    INTEGER(FurnaceTier, 1, "Material", AtLeast(1), Slider(1, 6),                                                      \
            "The furnace tier it needs: a lower furnace can't get it hot enough to work.")                             \
    NUMBER(WorkHeat, 0, "Heat", AtLeast(100), Slider(200, 2000),                                                       \
           "Below this heat (degrees C) a blow barely moves it and may crack it.")                                     \
    NUMBER(IdealHeat, 0, "Heat", AtLeast(100), Slider(200, 2000), "At this heat and above a blow moves it fully.")     \
    NUMBER(BurnHeat, 0, "Heat", AtLeast(100), Slider(200, 2500),                                                       \
           "Above this heat it burns, and every second there costs quality (Forging > BurnPerSecond).")                \
    NUMBER(QuenchHeat, 0, "Heat treating", AtLeast(100), Slider(200, 2000),                                            \
           "Quenched at this heat it gets as hard as it can.")                                                         \
    NUMBER(QuenchWindow, 0, "Heat treating", AtLeast(10), Slider(20, 500),                                             \
           "How far from QuenchHeat still hardens (none at the window's edge), degrees C. Further above it may "       \
           "crack.")                                                                                                   \
    NUMBER(CoolRate, 0, "Heat", AtLeast(0.001f), Slider(0.005f, 0.2f),                                                 \
           "How fast it cools out of the furnace: the share of its heat above the room's lost per second.")            \
    NUMBER(Workability, 0, "Material", AtLeast(0.1f), Slider(0.2f, 3),                                                 \
           "How far a blow moves it (1: as Forging > BlowStrength; softer metals more).")                              \
    NUMBER(MaxHardness, 0, "Heat treating", Between(1, 100), Slider(1, 100),                                           \
           "The hardest it can get, 0..100 (a furnace's HardnessCap may hold it lower).")                              \
    FIELD(FLinearColor, Colour, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f))

// One metal. Heats in degrees Celsius.
struct FVNForgeMaterial
{
    VN_STRUCT(FVNForgeMaterial)

    VN_SETTING_MEMBERS(VN_FORGE_MATERIAL_FIELDS)

    // Share a full blow thins at this heat.
    float BlowShareAt(float Heat, const UVNForgingSettings& Settings) const;
    // Hardness 0..100 of a quench at Heat after heating in Furnace (none: no cap of its own).
    float QuenchHardness(const FVNFurnaceTier* Furnace, float Heat, const UVNForgingSettings& Settings,
                         bool& bOutAboveWindow) const;
};

// The fields of FVNFurnaceTier in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_FURNACE_TIER_FIELDS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                     \
    FIELD(std::string, Name)                                                                                           \
    NUMBER(MaxHeat, 0, "Furnace", AtLeast(200), Slider(500, 2500), "The hottest it gets, degrees C.")                  \
    NUMBER(HeatRate, 0, "Furnace", AtLeast(10), Slider(20, 1000),                                                      \
           "How fast a bar in it heats, degrees C per second (slowing as it nears MaxHeat).")                          \
    NUMBER(HardnessCap, 0, "Furnace", Between(1, 100), Slider(1, 100),                                                 \
           "The hardest a piece heated here can be quenched, 0..100.")

struct FVNFurnaceTier
{
    VN_STRUCT(FVNFurnaceTier)

    VN_SETTING_MEMBERS(VN_FURNACE_TIER_FIELDS)
};

// The fields of FVNWheelTier in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_WHEEL_TIER_FIELDS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                       \
    FIELD(std::string, Name)                                                                                           \
    NUMBER(GrindRate, 0, "Wheel", AtLeast(0.0001f), Slider(0.0005f, 0.02f),                                            \
           "How much width it takes off at the contact, metres per second.")                                           \
    NUMBER(FaceRate, 0, "Wheel", AtLeast(0.00005f), Slider(0.0001f, 0.005f),                                           \
           "On the faces: how much thickness it takes off at the contact, metres per second.")                         \
    NUMBER(SharpenRate, 0, "Wheel", AtLeast(0.01f), Slider(0.05f, 2),                                                  \
           "How fast the bevel sharpens the edge at the contact, per second (1: fully sharp).")                        \
    NUMBER(Wobble, 0, "Wheel", AtLeast(0), Slider(0, 0.05f),                                                           \
           "How far the contact wanders from where you hold it, metres (a poor wheel wobbles).")

struct FVNWheelTier
{
    VN_STRUCT(FVNWheelTier)

    VN_SETTING_MEMBERS(VN_WHEEL_TIER_FIELDS)
};
