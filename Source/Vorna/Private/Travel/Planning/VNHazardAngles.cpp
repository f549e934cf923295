/*
 * Gives the angle of a swinging blade or a turning bar at a moment in time, wrapping the time by
 * the period in double precision so that a long-running clock still yields smooth angles.
 */
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"

#include "Core/MathUtil.h"

#include <cmath>

namespace Vorna::Corridor
{
float BladeAngle(const FVNBladeLayout& Blade, double Time)
{
    const double Period = FMath::Max(Blade.Period, 0.1f);
    const float Along = static_cast<float>(std::fmod(Time, Period) * 6.2831854820251465 / Period) + Blade.Phase;
    return std::sin(Along) * Blade.Swing;
}

float SpinBarAngle(const FVNSpinBarLayout& Bar, double Time)
{
    const double Period = FMath::Max(Bar.Period, 0.2f);
    const double Turn = std::fmod(Time, Period) / Period * 360.0 + static_cast<double>(Bar.Phase * 57.295776f);
    return static_cast<float>(Turn) * Bar.Direction;
}
} // namespace Vorna::Corridor
