/*
 * Turns a pattern's lists of stations into a continuous shape and measures it. A position U runs
 * from 0 to 1 along the piece. Widths follow a smooth curve through their stations and thicknesses
 * follow straight lines, while the volume methods sample those same curves at fixed midpoints, so
 * a change to a curve changes the metal counts too. The remaining methods pick between a pattern's
 * own value and the forging settings' default, and turn a bevel's angle into a quality factor.
 * Nothing here changes the pattern, so the calls can come in any order.
 */
#include "Vorna/Settings/VNForgeRecords.h"

#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include <cmath>

namespace
{
// Fixed sample counts keep pattern volumes independent of any grid.
constexpr int32 VolumeSamplesAlong = 64;
// ThicknessAcross is linear in S, so evenly spaced midpoints average to exactly halfway between
// spine and edge: more samples across would only matter if that profile became curved.
constexpr int32 VolumeSamplesAcross = 16;

// Tangent of the monotone cubic at a station: the harmonic mean of the two
// neighbouring slopes, 0 at an extremum, the one slope at either end.
float StationTangent(const std::vector<float>& W, int32 K)
{
    // WidthAt handles lists of 0, 1 and 2 stations before it gets here, so there are at least
    // three and the neighbours read below exist.
    const int32 N = static_cast<int32>(W.size());
    if (K == 0)
    {
        return W[1] - W[0];
    }
    if (K == N - 1)
    {
        return W[N - 1] - W[N - 2];
    }
    // Slopes are per station interval, not per unit of U. WidthAt's T also runs 0 to 1 within one
    // interval, so the tangents need no rescaling.
    const float A = W[K] - W[K - 1];
    const float B = W[K + 1] - W[K];
    // The product is positive only when both slopes have the same sign and neither is 0, which
    // also keeps A + B away from 0. Slopes 1 and 3 give 2 * 3 / 4 = 1.5; slopes 2 and -1 meet at a
    // peak and give 0. The result is at most twice the gentler slope, which is what stops the
    // curve from overshooting a station.
    return A * B > 0.0f ? 2.0f * A * B / (A + B) : 0.0f;
}
} // namespace

// Finds the interval that holds U and blends its two stations with a cubic whose end slopes come
// from StationTangent. Between two stations the width stays between their two values, so a pattern
// can't bulge or pinch where its list doesn't say so. Stations are spaced evenly: their positions
// come from the list's length alone.
float FVNForgePattern::WidthAt(float U) const
{
    U = FMath::Clamp(U, 0.0f, 1.0f);
    const int32 N = static_cast<int32>(Widths.size());
    // No stations means no width, which makes both volumes 0 as well.
    if (N == 0)
    {
        return 0.0f;
    }
    if (N == 1)
    {
        return Widths[0];
    }
    // Two stations have one slope between them, so the cubic would come out as this same straight
    // line.
    if (N == 2)
    {
        return Widths[0] + (Widths[1] - Widths[0]) * U;
    }
    // With 5 stations, U = 0.6 gives X = 2.4: interval K = 2, and T = 0.4 of the way to station 3.
    const float X = U * static_cast<float>(N - 1);
    // At U = 1, X is N - 1 and K + 1 would read past the end. Holding K at N - 2 gives T = 1
    // instead, which lands exactly on the last station.
    const int32 K = FMath::Min(FMath::FloorToInt(X), N - 2);
    const float T = X - static_cast<float>(K);
    const float T2 = T * T;
    const float T3 = T2 * T;
    // The four cubic Hermite weights: H00 and H01 for the two widths, H10 and H11 for the two
    // slopes. At T = 0 only H00 is left and at T = 1 only H01, so the curve passes through its
    // stations and neighbouring intervals join without a step.
    const float H00 = 2.0f * T3 - 3.0f * T2 + 1.0f;
    const float H10 = T3 - 2.0f * T2 + T;
    const float H01 = 3.0f * T2 - 2.0f * T3;
    const float H11 = T3 - T2;
    // Widths 0.02, 0.04, 0.05 at U = 0.25: K = 0, T = 0.5, tangents 0.02 and about 0.0133. The
    // widths blend to 0.03 and the slopes add 0.125 * (0.02 - 0.0133), so about 0.0308.
    return H00 * Widths[K] + H10 * StationTangent(Widths, K) + H01 * Widths[K + 1] + H11 * StationTangent(Widths, K + 1);
}

// The spine's thickness at U, by straight lines between stations. The list has its own length, so
// it needn't have as many stations as Widths; both are stretched over the same 0 to 1.
float FVNForgePattern::ThicknessAt(float U) const
{
    U = FMath::Clamp(U, 0.0f, 1.0f);
    const int32 N = static_cast<int32>(Thicknesses.size());
    // Without a list the single Thickness holds for the whole piece. As soon as the list has an
    // entry, even just one, Thickness is no longer read here.
    if (N == 0)
    {
        return Thickness;
    }
    if (N == 1)
    {
        return Thicknesses[0];
    }
    const float X = U * static_cast<float>(N - 1);
    // The same guard as in WidthAt: U = 1 uses the last interval with T = 1 and not a station past
    // the end.
    const int32 K = FMath::Min(FMath::FloorToInt(X), N - 2);
    const float T = X - static_cast<float>(K);
    return Thicknesses[K] + (Thicknesses[K + 1] - Thicknesses[K]) * T;
}

// Allows 2% below the finished spine thickness: a 5 mm spine gives a limit of 4.9 mm. It follows
// the spine alone and takes no account of the thinner edge.
float FVNForgePattern::ThinLimitAt(float U) const
{
    return 0.98f * ThicknessAt(U);
}

// The thickness aimed at before grinding: a finished 5 mm with an allowance of 1 mm gives 6 mm.
// The allowance is added evenly along the piece, on top of the spine and not the edge.
float FVNForgePattern::ShapingThicknessAt(float U, const UVNForgingSettings& Settings) const
{
    return ThicknessAt(U) + Settings.GrindAllowance;
}

// The thickness at U and at S across the piece, where S = 0 is the spine and S = 1 the edge. It
// tapers in a straight line between them: spine 6 mm, edge 2 mm and S = 0.5 give 4 mm.
float FVNForgePattern::ThicknessAcross(float U, float S) const
{
    U = FMath::Clamp(U, 0.0f, 1.0f);
    const float Spine = ThicknessAt(U);
    // An edge thickness of 0 stands for no bevel, not for an edge of no thickness. The taper
    // applies from U = EdgeFrom itself onward; before it the piece is as thick as its spine right
    // across.
    if (EdgeThickness <= 0.0f || U < EdgeFrom)
    {
        return Spine;
    }
    return Spine + FMath::Clamp(S, 0.0f, 1.0f) * (EdgeThickness - Spine);
}

// Looking at the stations alone is enough, because WidthAt doesn't rise above the stations on
// either side of it. An empty list gives 0.
float FVNForgePattern::MaxWidth() const
{
    float Widest = 0.0f;
    for (const float W : Widths)
    {
        Widest = FMath::Max(Widest, W);
    }
    return Widest;
}

// The finished piece's metal, bevel included: the mean cross-section along the piece times its
// length. A piece 0.5 m long, 0.04 m wide and 0.005 m thick throughout gives 0.0001 cubic metres.
double FVNForgePattern::FinishedVolume() const
{
    double SumAlong = 0.0;
    for (int32 I = 0; I < VolumeSamplesAlong; ++I)
    {
        // Samples sit in the middle of their slices, the first at 0.5 / 64 = 0.0078, so the very
        // ends are not sampled and neither end is counted too heavily.
        const float U = (static_cast<float>(I) + 0.5f) / VolumeSamplesAlong;
        double SumAcross = 0.0;
        for (int32 J = 0; J < VolumeSamplesAcross; ++J)
        {
            SumAcross += ThicknessAcross(U, (static_cast<float>(J) + 0.5f) / VolumeSamplesAcross);
        }
        // The mean thickness over S from 0 to 1 is applied to the whole width, so both sides of
        // the spine are taken to have the same profile. The sums are in double to keep rounding
        // small.
        SumAlong += static_cast<double>(WidthAt(U)) * (SumAcross / VolumeSamplesAcross);
    }
    return static_cast<double>(Length) * (SumAlong / VolumeSamplesAlong);
}

// The metal of a blank with Extra added to the spine's thickness. The bevel is left out, so even
// with Extra at 0 this is more than FinishedVolume when the pattern's edge is thinner than its
// spine.
double FVNForgePattern::VolumeWithExtra(float Extra) const
{
    double Sum = 0.0;
    for (int32 I = 0; I < VolumeSamplesAlong; ++I)
    {
        const float U = (static_cast<float>(I) + 0.5f) / VolumeSamplesAlong;
        // Thickness 0.005 with Extra 0.001 and width 0.04 adds 0.00024 for this slice; over a
        // length of 0.5 that is 0.00012 cubic metres.
        Sum += (static_cast<double>(ThicknessAt(U)) + Extra) * WidthAt(U);
    }
    return static_cast<double>(Length) * (Sum / VolumeSamplesAlong);
}

// The pattern's own share wins when it is above 0; otherwise the one in the settings counts.
float FVNForgePattern::StockLengthShareFor(const UVNForgingSettings& Settings) const
{
    const float Share = StockLengthShare > 0.0f ? StockLengthShare : Settings.StockLengthShare;
    // Applied after the choice, so it holds for either source: a share of 0.1 becomes 0.2 and one
    // of 1.5 becomes 1. The floor keeps the stock from shrinking toward no length at all.
    return FMath::Max(FMath::Min(Share, 1.0f), 0.2f);
}

// An EdgeAngle of 0 means the pattern names no angle of its own, so the general bevel angle is the
// one to meet. EdgeAngleFactor measures against this same answer.
float FVNForgePattern::RecipeAngle(const UVNForgingSettings& Settings) const
{
    return EdgeAngle > 0.0f ? EdgeAngle : Settings.BevelAngle;
}

// A multiplier for quality: 1 within the tolerance, then falling in a straight line down to 1 -
// EdgeAngleCostMax. Too steep and too shallow cost the same.
float FVNForgePattern::EdgeAngleFactor(float MeanAngle, const UVNForgingSettings& Settings) const
{
    // No bevel angle to judge costs nothing. Written as a negated comparison, so a NaN also ends
    // here and doesn't spread into the quality.
    if (!(MeanAngle > 0.0f))
    {
        return 1.0f;
    }
    // Recipe 20, measured 26 and tolerance 2 leave 4 degrees that count. The Max keeps an angle
    // inside the tolerance from turning into a bonus.
    const float Off = FMath::Max(std::fabs(MeanAngle - RecipeAngle(Settings)) - Settings.EdgeAngleTolerance, 0.0f);
    // Those 4 degrees at a cost of 0.02 each give 1 - 0.08 = 0.92. With a maximum of 0.3, 28
    // degrees would cost 0.56 but are held to 0.3, giving 0.7.
    return 1.0f - FMath::Min(Off * Settings.EdgeAngleCost, Settings.EdgeAngleCostMax);
}
