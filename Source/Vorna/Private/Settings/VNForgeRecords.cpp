// Reflected fields of the forging rows, in the order the ini and the admin keys know them.
#include "Vorna/Settings/VNForgeRecords.h"

// These lists hold more than the setting catalogue does: Id, Name, Widths, Thicknesses, GhostMesh
// and Colour have no catalogue row, so FindSettingRow returns null for a key such as
// "Patterns.0.Widths". A new field needs an entry here to be reflected, and a row in the catalogue
// as well if a setting key is to reach it.
VN_IMPLEMENT_STRUCT(FVNForgePattern,
    VN_FIELD(Id),
    VN_FIELD(Name),
    VN_FIELD(Length),
    VN_FIELD(Widths),
    VN_FIELD(Thickness),
    VN_FIELD(Thicknesses),
    VN_FIELD(EdgeThickness),
    VN_FIELD(StockExtra),
    VN_FIELD(StockLengthShare),
    VN_FIELD(bOutlineStock),
    VN_FIELD(MinMetal),
    VN_FIELD(EdgeFrom),
    VN_FIELD(EdgeAngle),
    VN_FIELD(AnvilTier),
    VN_FIELD(GhostMesh))

VN_IMPLEMENT_STRUCT(FVNForgeMaterial,
    VN_FIELD(Id),
    VN_FIELD(Name),
    VN_FIELD(FurnaceTier),
    VN_FIELD(WorkHeat),
    VN_FIELD(IdealHeat),
    VN_FIELD(BurnHeat),
    VN_FIELD(QuenchHeat),
    VN_FIELD(QuenchWindow),
    VN_FIELD(CoolRate),
    VN_FIELD(Workability),
    VN_FIELD(MaxHardness),
    VN_FIELD(Colour))

VN_IMPLEMENT_STRUCT(FVNFurnaceTier,
    VN_FIELD(Name),
    VN_FIELD(MaxHeat),
    VN_FIELD(HeatRate),
    VN_FIELD(HardnessCap))

VN_IMPLEMENT_STRUCT(FVNWheelTier,
    VN_FIELD(Name),
    VN_FIELD(GrindRate),
    VN_FIELD(FaceRate),
    VN_FIELD(SharpenRate),
    VN_FIELD(Wobble))
