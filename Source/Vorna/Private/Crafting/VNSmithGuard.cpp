// FVNSmithGuard: reach, the blow's tolerance, the grinding bank, the lines'
// pauses and the client's numbers.
#include "Vorna/Crafting/VNSmithGuard.h"

#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "World/Actor.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
// The height a station's point may lie above or below its smith, cm.
constexpr double StationHeightLimit = 300.0;
// How long a repeated line waits before it shows again, seconds.
constexpr double TooThinLinePause = 4.0;
constexpr double GrindRefusalLinePause = 3.0;
} // namespace

bool FVNSmithGuard::InReachOf(const AActor* Smith, EVNStation Station) const
{
    const AVNSmithy* Smithy = WorkSmithy.Get();
    if (!Smithy || !Smith)
    {
        return false;
    }
    const FVector Point = Smithy->StationWorldPoint(Station);
    const FVector From = Smith->GetActorLocation();
    return FVector::Dist2D(From, Point) <= GetDefault<UVNForgingSettings>()->StationRange * 100.0 &&
           std::abs(Point.Z - From.Z) < StationHeightLimit;
}

bool FVNSmithGuard::IsBlowDue(double Now) const
{
    return Now - LastBlowAt >= GetDefault<UVNForgingSettings>()->BlowCooldown * 0.75;
}

float FVNSmithGuard::GrantGrindSeconds(float Seconds, double Now)
{
    GrindBank = std::min(GrindBankSeconds, GrindBank + std::max(0.0, Now - LastGrindAt));
    LastGrindAt = Now;
    const float Granted = static_cast<float>(std::min<double>(FMath::Clamp(Seconds, 0.0f, MaxGrindChunk), GrindBank));
    GrindBank -= Granted;
    return Granted;
}

bool FVNSmithGuard::IsTooThinLineDue(double Now) const
{
    return Now - LastTooThinAt > TooThinLinePause;
}

bool FVNSmithGuard::TakeGrindRefusalLine(double Now)
{
    if (Now - LastGrindRefusalAt <= GrindRefusalLinePause)
    {
        return false;
    }
    LastGrindRefusalAt = Now;
    return true;
}

bool FVNSmithGuard::AllFinite(std::initializer_list<double> Values)
{
    return std::all_of(Values.begin(), Values.end(), [](double Value) { return std::isfinite(Value); });
}

bool FVNSmithGuard::IsFinitePose(const FVNBarPose& Pose)
{
    return AllFinite({Pose.X, Pose.Y, Pose.Yaw});
}
