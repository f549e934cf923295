/*
 * Builds the mesh of a thin square tube that follows a forge pattern's outline twice, once at the
 * height of the upper face and once at the lower. Build empties the output, picks a sample count
 * from the pattern's length, and for each face has FLoop lay out a closed loop of points that
 * AddRings turns into corners and triangles. The pattern is in metres, while the points come out
 * in centimetres with the across axis negated. Both loops append to the same output, so indices
 * must start after what is already there.
 */
#include "Vorna/Crafting/VNOutlineTube.h"

#include "Vorna/Settings/VNForgeRecords.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include <algorithm>
#include <cmath>

namespace Vorna::OutlineTube
{
namespace
{
struct FLoop
{
    const FVNForgePattern& Pattern;
    double OriginX;
    double OriginY;
    float Offset;
    const UVNForgingSettings& Settings;

    float ThicknessAt(float Share) const
    {
        // A negative Offset selects the shaping thickness. Zero or more is taken off the pattern's
        // own thickness, and the 0.2 mm floor keeps the upper loop above the lower.
        return Offset < 0.0f ? Pattern.ShapingThicknessAt(Share, Settings) : std::max(Pattern.ThicknessAt(Share) - Offset, 0.0002f);
    }
    // Out along one side and back along the other, at height Side x half the thickness.
    void Points(int32 Samples, double Side, std::vector<FVector>& Out) const
    {
        Out.clear();
        for (int32 Pass = 0; Pass < 2; ++Pass)
        {
            const double Edge = Pass == 0 ? 0.5 : -0.5;
            for (int32 Step = 0; Step <= Samples; ++Step)
            {
                // The second pass counts down, so the loop ends beside its start and can be closed
                // by wrapping. 64 samples give 130 points, since both ends are visited once per
                // side.
                const int32 K = Pass == 0 ? Step : Samples - Step;
                const float Share = static_cast<float>(K) / static_cast<float>(Samples);
                Out.emplace_back((Share * Pattern.Length + OriginX) * 100.0, (Pattern.WidthAt(Share) * Edge + OriginY) * -100.0,
                                 50.0 * Side * ThicknessAt(Share));
            }
        }
    }
};

// Four corners round each point, square to the step to the next point and to the vertical.
void AddRings(const std::vector<FVector>& Points, double Radius, FVNOutlineTube& Out)
{
    static constexpr double Corners[CornersPerRing][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const int32 First = static_cast<int32>(Out.Vertices.size());
    const size_t Count = Points.size();
    for (size_t Index = 0; Index < Count; ++Index)
    {
        const FVector& Point = Points[Index];
        const FVector Step = Points[(Index + 1) % Count] - Point;
        const double Horizontal = std::sqrt(Step.X * Step.X + Step.Y * Step.Y);
        // Two points that coincide in plan, as at a tip of zero width, give no direction; a fixed
        // one avoids dividing by zero.
        const FVector Across = Horizontal < 1e-4 ? FVector(0.0, -1.0, 0.0) : FVector(Step.Y / Horizontal, -Step.X / Horizontal, 0.0);
        for (const auto& Corner : Corners)
        {
            Out.Vertices.push_back(Point + Across * (Corner[0] * Radius) + FVector(0.0, 0.0, Corner[1] * Radius));
        }
    }
    const int32 Rings = static_cast<int32>(Count);
    for (int32 Ring = 0; Ring < Rings; ++Ring)
    {
        const int32 Here = First + Ring * CornersPerRing;
        const int32 Next = First + ((Ring + 1) % Rings) * CornersPerRing;
        for (int32 Side = 0; Side < CornersPerRing; ++Side)
        {
            const int32 Turn = (Side + 1) % CornersPerRing;
            // Wound so that the faces look out of the tube.
            Out.Triangles.insert(Out.Triangles.end(), {Here + Side, Next + Turn, Here + Turn, Here + Side, Next + Side, Next + Turn});
        }
    }
}
} // namespace

int32 SamplesFor(float Length)
{
    // A hair under whole numbers rounds down, so 0.5 m in float is 200 and not 201.
    const double Wanted = std::ceil(static_cast<double>(Length) * 400.0 - 1e-3);
    // Written as a negated comparison so that a NaN length also gets 64 instead of reaching the
    // cast. A length of 0.7 m gives 280, and anything from 1 m up gives 400.
    if (!(Wanted > 64.0))
    {
        return 64;
    }
    return static_cast<int32>(std::min(Wanted, 400.0));
}

void Build(const FVNForgePattern& Pattern, double OriginX, double OriginY, float Offset, const UVNForgingSettings& Settings,
           FVNOutlineTube& Out)
{
    Out.Vertices.clear();
    Out.Triangles.clear();
    const int32 Samples = SamplesFor(Pattern.Length);
    const double Radius = Settings.OutlineWidth * 0.05;
    const FLoop Loop{Pattern, OriginX, OriginY, Offset, Settings};
    std::vector<FVector> Points;
    for (const double Side : {1.0, -1.0})
    {
        Loop.Points(Samples, Side, Points);
        AddRings(Points, Radius, Out);
    }
}
} // namespace Vorna::OutlineTube
