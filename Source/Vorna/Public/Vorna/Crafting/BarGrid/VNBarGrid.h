// The bar being forged, as a thickness grid: square cells over the bar's own plane,
// centred on its origin, column i along the bar from the handle end, row j across it.
// Lengths in metres. The server keeps the thicknesses as floats and mirrors them into
// packed rows (16-bit micrometres, one zlib stream a row) that replicate; clients
// rebuild the thicknesses from the rows. A plain value: the workpiece holds it, copies
// are whole. Game thread only.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector2D.h"
#include "Vorna/Crafting/BarGrid/VNBarGridCache.h"
#include "Object/Reflection.h"

#include <vector>

struct FVNForgePattern;
class UVNForgingSettings;

// One packed row: a zlib stream of little-endian 16-bit micrometres, one per column.
struct FVNBarRow
{
    VN_STRUCT(FVNBarRow)

    std::vector<uint8> Packed;
    // Length before compression: always 2 x the grid's columns.
    int32 RawBytes = 0;
};

// The bar's place on the anvil, set by the smith component.
struct FVNBarPose
{
    VN_STRUCT(FVNBarPose)

    // Centimetres over the anvil.
    float X = 0.0f;
    float Y = 0.0f;
    // Degrees, -180..180.
    float Yaw = 0.0f;
    // Rolled onto an edge: hammer blows become edge blows.
    bool bOnEdge = false;
    // The hammer meets the edge at negative y.
    bool bOtherEdge = false;
};

// Where the metal lies along the bar.
struct FVNMetalSpan
{
    bool bAny = false;
    // Lowest and highest column holding a qualifying cell.
    int32 First = 0;
    int32 Last = 0;
    // Thickness-weighted mean y of the qualifying cells, metres.
    float Centre = 0.0f;
};

struct FVNBarGrid
{
    VN_STRUCT(FVNBarGrid)

    // Largest grid that is made or accepted from the network, each way.
    static constexpr int32 MaxSide = 2048;

    int32 Along = 0;
    int32 Across = 0;
    float Cell = 0.0f;
    // Along x Across thicknesses, row after row. Never replicated: Rows carry it.
    std::vector<float> Thickness;
    std::vector<FVNBarRow> Rows;
    // One per column, 0..1: how sharp the edge is there.
    std::vector<float> Sharpness;

    // Not reflected: derived views of Thickness, rebuilt when it changes.
    mutable FVNBarGridCache Cache;

    // Geometry
    bool IsUsable() const;
    int32 CellCount() const { return Along * Across; }
    double CellX(int32 Column) const { return (static_cast<double>(Column) + 0.5 - static_cast<double>(Along) / 2.0) * Cell; }
    double CellY(int32 Row) const { return (static_cast<double>(Row) + 0.5 - static_cast<double>(Across) / 2.0) * Cell; }
    // Column of a point along the bar, clamped into the grid.
    int32 ColumnOf(double X) const;
    // 0 outside the grid.
    float ThicknessAt(int32 Column, int32 Row) const;
    // Bicubic sample that never overshoots its two nearest cells; cells outside count 0.
    float SampleThickness(double X, double Y) const;

    // Measures
    FVNMetalSpan FindMetalSpan(float MinThickness) const;
    bool HasMetal(int32 Column, int32 Row, float MinThickness) const;
    bool IsSolidCell(int32 Column, int32 Row, float MinThickness) const;
    // Cells within this many columns and rows make a cell's neighbourhood square.
    int32 NeighbourhoodRadius() const;
    bool IsSolidAround(int32 Column, int32 Row, float MinThickness) const;
    bool IsFilledAround(int32 Column, int32 Row, float Level) const;
    double MetalVolume() const;
    bool IsScrap(const FVNForgePattern& Pattern) const;

    // Where the pattern lies
    FVector2D PatternOrigin(const FVNMetalSpan& Span, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings) const;
    float PatternShareAt(const FVNMetalSpan& Span, const FVNForgePattern& Pattern, int32 Column,
                         const UVNForgingSettings& Settings) const;
    bool InsideOutline(const FVNMetalSpan& Span, const FVNForgePattern& Pattern, int32 Column, int32 Row, float Allowance,
                       const UVNForgingSettings& Settings) const;
    bool TargetAtCell(const FVNMetalSpan& Span, const FVNForgePattern& Pattern, int32 Column, int32 Row,
                      const UVNForgingSettings& Settings, float& OutThickness) const;

    // Changes
    void LoseScale(float Share);
    // Refreshes Rows from Thickness; a row whose bytes are unchanged is left untouched.
    // False when some row could not be packed (it keeps its old bytes).
    bool PackRows();
    // Rebuilds Thickness from Rows. False when the rows were refused, whole or in part
    // (refused rows keep their previous thicknesses).
    bool UnpackRows();
};

// Share of the pattern's length at X for a pattern laid from OriginX; 0 for a pattern without length.
float PatternShareFrom(const FVNForgePattern& Pattern, double OriginX, double X);

// Signed distance of a point outside the pattern's outline laid at the origin (negative inside); 1 without length.
double OutlineDistance(const FVNForgePattern& Pattern, double OriginX, double OriginY, const FVector2D& Point);

// Makers: each returns a fresh grid.
FVNBarGrid SizeGridForPattern(const FVNForgePattern& Pattern, float CellSize);
FVNBarGrid MakeStockBar(const FVNForgePattern& Pattern, const UVNForgingSettings& Settings);
FVNBarGrid MakeOutlineBar(const FVNForgePattern& Pattern, float CellSize, float ExtraThickness, float Factor);
