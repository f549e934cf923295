#include "Vorna/Settings/VNForgingSettings.h"

#include "Core/MathUtil.h"

VN_IMPLEMENT_CLASS(UVNForgingSettings,
    VN_FIELD(bForging),
    VN_FIELD(Patterns),
    VN_FIELD(Materials),
    VN_FIELD(Furnaces),
    VN_FIELD(Wheels),
    VN_FIELD(CellSize),
    VN_FIELD(RoomHeat),
    VN_FIELD(ScaleLossPerHeat),
    VN_FIELD(BlowStrength),
    VN_FIELD(HammerRadius),
    VN_FIELD(BlowReach),
    VN_FIELD(PeenHalfWidth),
    VN_FIELD(TapShare),
    VN_FIELD(ChargeSeconds),
    VN_FIELD(BarSlideSpeed),
    VN_FIELD(BarTurnDegrees),
    VN_FIELD(BlowCooldown),
    VN_FIELD(ColdStrain),
    VN_FIELD(MinThickness),
    VN_FIELD(CursorPerPixel),
    VN_FIELD(AimPerPixel),
    VN_FIELD(QuenchSoftShare),
    VN_FIELD(QuenchCrackChance),
    VN_FIELD(GrindRadius),
    VN_FIELD(GrindAllowance),
    VN_FIELD(bThinWarning),
    VN_FIELD(bThinStops),
    VN_FIELD(ThinWarning),
    VN_FIELD(StockWidthShare),
    VN_FIELD(StockLengthShare),
    VN_FIELD(bRectangleStock),
    VN_FIELD(bCentredPattern),
    VN_FIELD(ProfileAllowance),
    VN_FIELD(ProfileRadius),
    VN_FIELD(BevelAngle),
    VN_FIELD(BevelAngleMin),
    VN_FIELD(BevelAngleMax),
    VN_FIELD(EdgeAngleTolerance),
    VN_FIELD(EdgeAngleCost),
    VN_FIELD(EdgeAngleCostMax),
    VN_FIELD(FaceGrindBite),
    VN_FIELD(WidthWeight),
    VN_FIELD(LengthWeight),
    VN_FIELD(ThicknessWeight),
    VN_FIELD(ThinWeight),
    VN_FIELD(CrackPenalty),
    VN_FIELD(BurnPerSecond),
    VN_FIELD(GradeCommon),
    VN_FIELD(GradeFine),
    VN_FIELD(GradeSuperior),
    VN_FIELD(GradeMasterwork),
    VN_FIELD(SurfaceSmoothing),
    VN_FIELD(OutlineSmoothing),
    VN_FIELD(EdgeRounding),
    VN_FIELD(BarGlow),
    VN_FIELD(BarMetallic),
    VN_FIELD(BarRoughness),
    VN_FIELD(BarThinGlow),
    VN_FIELD(BarSlopeDarken),
    VN_FIELD(BarScale),
    VN_FIELD(StationRange),
    VN_FIELD(CameraBlend),
    VN_FIELD(bWorkLights),
    VN_FIELD(WorkLightIntensity),
    VN_FIELD(WorkLightRake),
    VN_FIELD(CloseUpExposure),
    VN_FIELD(bFloatingPiece),
    VN_FIELD(BarTurnSpeed),
    VN_FIELD(BarTurnEase),
    VN_FIELD(BarRollSpeed),
    VN_FIELD(BrushMin),
    VN_FIELD(BrushMax),
    VN_FIELD(BrushStart),
    VN_FIELD(BrushStep),
    VN_FIELD(GrindPadRadius),
    VN_FIELD(GrindSpeed),
    VN_FIELD(bEvenToThinnest),
    VN_FIELD(FloatDistance),
    VN_FIELD(bTopDownView),
    VN_FIELD(bHideBodyAtWork),
    VN_FIELD(FloatFit),
    VN_FIELD(CursorScreenSpeed),
    VN_FIELD(FloatTilt),
    VN_FIELD(FloatLightIntensity),
    VN_FIELD(FloatLightRake),
    VN_FIELD(AnvilViewExposure),
    VN_FIELD(FloatRaise),
    VN_FIELD(AnvilViewBlur),
    VN_FIELD(AnvilViewVeil),
    VN_FIELD(OutlineWidth),
    VN_FIELD(AnvilViewBack),
    VN_FIELD(AnvilViewUp),
    VN_FIELD(AnvilViewAim),
    VN_FIELD(bFireFlicker),
    VN_FIELD(FireFlicker),
    VN_FIELD(FireFlickerSpeed),
    VN_FIELD(FireSway))

namespace
{
template <class T>
const T* TierRow(const std::vector<T>& Rows, int32 Tier)
{
    if (Rows.empty())
    {
        return nullptr;
    }
    const int32 Count = static_cast<int32>(Rows.size());
    return &Rows[static_cast<size_t>(FMath::Clamp(Tier, 1, Count) - 1)];
}
} // namespace

const FVNFurnaceTier* UVNForgingSettings::GetFurnaceTier(int32 Tier) const
{
    return TierRow(Furnaces, Tier);
}

const FVNWheelTier* UVNForgingSettings::GetWheelTier(int32 Tier) const
{
    return TierRow(Wheels, Tier);
}
