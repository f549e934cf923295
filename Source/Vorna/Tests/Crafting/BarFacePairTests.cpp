// The face blow's map of several points at once against its one-point form, and the exponential it is
// built on against std::exp: the batched form may differ only in the last bits of a double.
#include "ForgeTestSupport.h"

#include "Crafting/BarGrid/VNBarFacePairs.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
double UlpsApart(double A, double B)
{
    return std::fabs(A - B) / (std::nextafter(B, INFINITY) - B);
}
} // namespace

TEST(BarFacePairs, ExponentialStaysWithinAnUlpOfTheLibrarysFromZeroToTheFloor)
{
    // 0 and the smallest steps below it, the face blow's fall-offs at the plateau, one
    // reach and the far field's edge, and the floor at -700 (anything lower counts as it).
    const double Points[] = {0.0, -0.0, -1e-300, -1e-17, -0.5, -0.34657359027997264, -1.0, -12.9, -20.8, -699.9, -700.0};
    for (const double X : Points)
    {
        double Pair[2] = {X, X / 3.0};
        Vorna::BlowMaps::ExpOfNonPositivePair(Pair);
        EXPECT_LE(UlpsApart(Pair[0], std::exp(X)), 1.0) << X;
        EXPECT_LE(UlpsApart(Pair[1], std::exp(X / 3.0)), 1.0) << X / 3.0;
    }
    double Zero[2] = {0.0, -0.0};
    Vorna::BlowMaps::ExpOfNonPositivePair(Zero);
    EXPECT_EQ(Zero[0], 1.0);
    EXPECT_EQ(Zero[1], 1.0);
    double Below[2] = {-745.0, -1e300};
    Vorna::BlowMaps::ExpOfNonPositivePair(Below);
    EXPECT_EQ(Below[0], std::exp(-700.0));
    EXPECT_EQ(Below[1], std::exp(-700.0));
}

TEST(BarFacePairs, EachPointMapsAsTheOnePointFormMapsIt)
{
    FShippedForging Forging;
    const UVNForgingSettings& S = Forging.Settings();
    const FVNBarGrid Bar = MakeStockBar(Forging.Pattern("Gladius"), S);
    const FVector2D At(0.01, 0.002);
    FVNBlowGeometry G;
    ASSERT_TRUE(Vorna::BlowMaps::MakeGeometry(Bar, At, EVNBlow::Flat, 0.3f, FVector2D(), 1.0f, S, G));
    const double Far = std::sqrt(G.Far2);
    struct FCase
    {
        const char* Name;
        double X;
        double Y;
    };
    // Grouped in the order listed: neighbours in the table share a call.
    const FCase Cases[] = {
        {"at the blow's centre", At.X, At.Y},
        {"on the plateau", At.X + 0.3 * G.O, At.Y - 0.2 * G.O},
        {"at the plateau's edge", At.X + G.O, At.Y},
        {"one reach beyond it", At.X - G.O - G.D, At.Y + 0.001},
        {"halfway out", At.X + 0.5 * Far, At.Y + 0.3 * Far},
        {"just inside the far field's edge", At.X - 0.999 * Far, At.Y},
        {"just past it, still mapped", At.X, At.Y + 1.001 * Far},
        {"across the bar from the blow", At.X + 0.004, At.Y - 0.05},
    };
    constexpr int32 AtOnce = Vorna::BlowMaps::FacePointsAtOnce;
    static_assert(std::size(Cases) % AtOnce == 0);
    for (size_t First = 0; First < std::size(Cases); First += AtOnce)
    {
        double X[AtOnce];
        double Y[AtOnce];
        for (int32 L = 0; L < AtOnce; ++L)
        {
            X[L] = Cases[First + L].X;
            Y[L] = Cases[First + L].Y;
        }
        FVNBlowSample Mapped[AtOnce];
        Vorna::BlowMaps::MapFacePoints(G, X, Y, Mapped);
        for (int32 L = 0; L < AtOnce; ++L)
        {
            const FCase& Case = Cases[First + L];
            const FVNBlowSample One = Vorna::BlowMaps::Map(G, Bar, Case.X, Case.Y);
            EXPECT_NEAR(Mapped[L].SourceX, One.SourceX, 1e-15) << Case.Name;
            EXPECT_NEAR(Mapped[L].SourceY, One.SourceY, 1e-15) << Case.Name;
            EXPECT_NEAR(Mapped[L].J, One.J, 1e-12) << Case.Name;
            EXPECT_EQ(Mapped[L].Weight, One.Weight) << Case.Name;
            EXPECT_EQ(Mapped[L].bMoved, One.bMoved) << Case.Name;
        }
    }
}
