// Tuning of forging at the smithies: the bar grid, the hammer, the grinder, the quench,
// the stock, quality and grades, the bar's look, the stations, the close-up views and
// the fire light, with the four configured lists (patterns, metals, furnace and wheel
// tiers). Loaded from [/Script/Vorna.VNForgingSettings] of the game ini into the class
// default object; forging code reads that object at the moment of use, so an admin's
// change takes effect at the next use. Values below are the class defaults; the working
// values come from the ini.
#pragma once
#include "Core/CoreTypes.h"
#include "Vorna/Settings/VNForgeRecords.h"
#include "Object/DeveloperSettings.h"
#include "Object/Object.h"
#include "Object/Reflection.h"

#include <vector>

class UVNForgingSettings : public UDeveloperSettings
{
    VN_CLASS(UVNForgingSettings, UDeveloperSettings)

public:
    bool bForging = true;
    std::vector<FVNForgePattern> Patterns;
    std::vector<FVNForgeMaterial> Materials;
    // Tier 1 first.
    std::vector<FVNFurnaceTier> Furnaces;
    std::vector<FVNWheelTier> Wheels;

    // Bar
    float CellSize = 0.0f;
    float RoomHeat = 0.0f;
    float ScaleLossPerHeat = 0.0f;

    // Anvil
    float BlowStrength = 0.0f;
    float HammerRadius = 0.0f;
    float BlowReach = 0.0f;
    float PeenHalfWidth = 0.0f;
    float TapShare = 0.0f;
    float ChargeSeconds = 0.0f;
    float BarSlideSpeed = 0.0f;
    float BarTurnDegrees = 0.0f;
    float BlowCooldown = 0.0f;
    float ColdStrain = 0.0f;
    float MinThickness = 0.0f;
    float CursorPerPixel = 0.0f;

    // Grinder and quench
    float AimPerPixel = 0.0f;
    float QuenchSoftShare = 0.0f;
    float QuenchCrackChance = 0.0f;
    float GrindRadius = 0.0f;

    // Shaping
    float GrindAllowance = 0.0f;
    bool bThinWarning = true;
    bool bThinStops = true;
    float ThinWarning = 0.0f;
    float StockWidthShare = 0.0f;
    float StockLengthShare = 0.0f;
    bool bRectangleStock = true;
    bool bCentredPattern = true;
    float ProfileAllowance = 0.0f;

    // Grinder
    float ProfileRadius = 0.0f;
    float BevelAngle = 0.0f;
    float BevelAngleMin = 0.0f;
    float BevelAngleMax = 0.0f;
    float EdgeAngleTolerance = 0.0f;
    float EdgeAngleCost = 0.0f;
    float EdgeAngleCostMax = 0.0f;
    float FaceGrindBite = 0.0f;

    // Quality
    float WidthWeight = 0.0f;
    float LengthWeight = 0.0f;
    float ThicknessWeight = 0.0f;
    float ThinWeight = 0.0f;
    float CrackPenalty = 0.0f;
    float BurnPerSecond = 0.0f;
    float GradeCommon = 0.0f;
    float GradeFine = 0.0f;
    float GradeSuperior = 0.0f;
    float GradeMasterwork = 0.0f;

    // Look
    float SurfaceSmoothing = 0.0f;
    int32 OutlineSmoothing = 0;
    float EdgeRounding = 0.0f;
    float BarGlow = 0.0f;
    float BarMetallic = 0.0f;
    float BarRoughness = 0.0f;
    float BarThinGlow = 0.0f;
    float BarSlopeDarken = 0.0f;
    float BarScale = 0.0f;

    // Smithy and its lights
    float StationRange = 0.0f;
    float CameraBlend = 0.0f;
    bool bWorkLights = true;
    float WorkLightIntensity = 0.0f;
    float WorkLightRake = 0.0f;
    float CloseUpExposure = 0.0f;

    // Anvil view
    bool bFloatingPiece = true;
    float BarTurnSpeed = 0.0f;
    float BarTurnEase = 0.0f;
    float BarRollSpeed = 0.0f;
    float BrushMin = 0.0f;
    float BrushMax = 0.0f;
    float BrushStart = 0.0f;
    float BrushStep = 0.0f;
    float GrindPadRadius = 0.0f;
    float GrindSpeed = 0.0f;
    bool bEvenToThinnest = false;
    float FloatDistance = 0.0f;
    bool bTopDownView = true;
    bool bHideBodyAtWork = true;
    float FloatFit = 0.0f;
    float CursorScreenSpeed = 0.0f;
    float FloatTilt = 0.0f;
    float FloatLightIntensity = 0.0f;
    float FloatLightRake = 0.0f;
    float AnvilViewExposure = 0.0f;
    float FloatRaise = 0.0f;
    float AnvilViewBlur = 0.0f;
    float AnvilViewVeil = 0.0f;
    float OutlineWidth = 0.0f;
    float AnvilViewBack = 0.0f;
    float AnvilViewUp = 0.0f;
    float AnvilViewAim = 0.0f;

    // Fire light
    bool bFireFlicker = true;
    float FireFlicker = 0.0f;
    float FireFlickerSpeed = 0.0f;
    float FireSway = 0.0f;

    // The row of a tier (clamped to 1..count; tier 1 is the first row); none for an empty list.
    const FVNFurnaceTier* GetFurnaceTier(int32 Tier) const;
    const FVNWheelTier* GetWheelTier(int32 Tier) const;
};
