// The fire light: the flicker factor's range, swing and mean, no flicker without an
// amount, lights of two seeds out of step, and a steady light where it was placed when
// the flicker is off.
#include "Characters/CharacterTestWorld.h"

#include "Vorna/Crafting/VNFireLight.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "Render/LightComponents.h"

#include <algorithm>

TEST(FireFlicker, WaversWithinItsAmountAroundOne)
{
    double Sum = 0.0;
    float Lowest = 2.0f;
    float Highest = 0.0f;
    int32 Samples = 0;
    // Steps of 0.02 over 120 give about 6000 samples, enough for the slow parts of the waver to
    // average out.
    for (double Time = 0.0; Time <= 120.0; Time += 0.02, ++Samples)
    {
        const float Factor = ComputeFireFlicker(0, Time, 0.35f, 2.0f);
        Lowest = std::min(Lowest, Factor);
        Highest = std::max(Highest, Factor);
        Sum += Factor;
    }
    // An amount of 0.35 allows 0.65 to 1.35, with 0.001 for rounding. The next pair also asks for
    // a swing of more than 0.15 each way, so a factor stuck at 1 would fail.
    EXPECT_GE(Lowest, 0.649f);
    EXPECT_LE(Highest, 1.351f);
    EXPECT_LT(Lowest, 0.85f);
    EXPECT_GT(Highest, 1.15f);
    EXPECT_NEAR(Sum / Samples, 1.0, 0.05);
    EXPECT_NEAR(ComputeFireFlicker(0, 12.3, 0.0f, 2.0f), 1.0f, 1e-4);
    EXPECT_NE(ComputeFireFlicker(0, 12.3, 0.35f, 2.0f), ComputeFireFlicker(1, 12.3, 0.35f, 2.0f)) << "two seeds, two fires";
    // An amount of 5 could carry the factor down to 1 - 5 = -4, so it has to be held at zero.
    EXPECT_GE(ComputeFireFlicker(0, 3.3, 5.0f, 2.0f), 0.0f) << "never below dark";
}

class FFireLightTest : public FCharacterTest
{
};

TEST_F(FFireLightTest, WithTheFlickerOffALightShinesSteadyWhereItWasPlaced)
{
    UVNForgingSettings* Forging = GetMutableDefault<UVNForgingSettings>();
    const FVector Placed(120.0, -40.0, 250.0);
    AVNFireLight* Light = World->SpawnActor<AVNFireLight>(FTransform(Placed));
    const float Placedintensity = Light->PointLightComponent->Intensity;
    Forging->bFireFlicker = true;
    Forging->FireFlicker = 0.35f;
    Forging->FireSway = 0.05f;
    Step(37);
    EXPECT_NE(Light->PointLightComponent->Intensity, Placedintensity);
    EXPECT_GT(FVector::Dist(Light->GetActorLocation(), Placed), 0.0);
    // A sway of 0.05 metres is 5 world units. Even a full 5 on all three axes at once would be
    // about 8.7, under the 9 allowed here.
    EXPECT_LE(FVector::Dist(Light->GetActorLocation(), Placed), 5.0 * 1.8);

    Forging->bFireFlicker = false;
    Step(1);
    EXPECT_EQ(Light->PointLightComponent->Intensity, Placedintensity);
    EXPECT_EQ(Light->GetActorLocation(), Placed);
}
