// The smithy's lights and the floating copy's frame: the work lights rake across the
// anvil and the wheel at the configured angle and follow their switch within a light
// update; the floating lights shine on lighting channel 1 alone and only with the
// floating piece on; the floating frame sits where the close-up camera sees it; the
// close-up cameras take the exposure of the view they show and focus on the floating copy.
#include "SmithyTestWorld.h"

#include "Render/CameraComponent.h"
#include "Render/LightComponents.h"

#include "Core/MathUtil.h"

#include <cmath>

namespace
{
using FSmithyLightTest = FSmithyTest;

// A light update runs four times a second.
constexpr int32 OneLightUpdate = 20;

double DegreesBetween(const FVector& A, const FVector& B)
{
    const double Cosine = FVector::DotProduct(A.GetSafeNormal(), B.GetSafeNormal());
    return FMath::RadiansToDegrees(std::acos(FMath::Clamp(Cosine, -1.0, 1.0)));
}

// True when the light's forward vector points at Target.
bool Aims(const USpotLightComponent& Light, const FVector& Target)
{
    return DegreesBetween(Light.GetForwardVector(), Target - Light.GetComponentLocation()) < 0.01;
}
} // namespace

TEST_F(FSmithyLightTest, TheWorkLightsRakeAcrossTheirSpotsAtTheHeldAngle)
{
    struct FCase
    {
        float Rake;
        double Placed;
    };
    for (const FCase Case : {FCase{0.0f, 5.0}, FCase{25.0f, 25.0}, FCase{90.0f, 85.0}})
    {
        Forging().WorkLightRake = Case.Rake;
        Step(OneLightUpdate);
        ASSERT_TRUE(Smithy->AnvilLight && Smithy->GrinderLight);
        const double R = FMath::DegreesToRadians(Case.Placed);
        const FVector AnvilSide = FVector(1.0, -0.35, 0.0).GetSafeNormal();
        const FVector WheelSide = FVector(-0.45, -1.0, 0.0).GetSafeNormal();
        const FVector AnvilAt = Smithy->AnvilSpot + (FVector(0, 0, std::sin(R)) + AnvilSide * std::cos(R)) * 150.0;
        const FVector WheelAt = Smithy->GrinderSpot + (FVector(0, 0, std::sin(R)) + WheelSide * std::cos(R)) * 150.0;
        EXPECT_TRUE(Smithy->AnvilLight->GetComponentLocation().Equals(AnvilAt, 0.01)) << "rake " << Case.Rake;
        EXPECT_TRUE(Smithy->GrinderLight->GetComponentLocation().Equals(WheelAt, 0.01)) << "rake " << Case.Rake;
        EXPECT_TRUE(Aims(*Smithy->AnvilLight, Smithy->AnvilSpot)) << "rake " << Case.Rake;
        EXPECT_TRUE(Aims(*Smithy->GrinderLight, Smithy->GrinderSpot)) << "rake " << Case.Rake;
    }
    const USpotLightComponent& Anvil = *Smithy->AnvilLight;
    EXPECT_EQ(Anvil.Intensity, Forging().WorkLightIntensity);
    EXPECT_EQ(Anvil.InnerConeAngle, 25.0f);
    EXPECT_EQ(Anvil.OuterConeAngle, 45.0f);
    EXPECT_EQ(Anvil.AttenuationRadius, 450.0f);
    EXPECT_EQ(Anvil.LightingChannels.Mask(), 1) << "the world's channel";
}

TEST_F(FSmithyLightTest, TheWorkLightsFollowTheirSwitchWithinALightUpdate)
{
    ASSERT_TRUE(Smithy->AnvilLight && Smithy->GrinderLight);
    EXPECT_TRUE(Smithy->AnvilLight->IsVisible());
    Forging().bWorkLights = false;
    Step(OneLightUpdate);
    EXPECT_FALSE(Smithy->AnvilLight->IsVisible()) << "made, but hidden";
    EXPECT_FALSE(Smithy->GrinderLight->IsVisible());
    USpotLightComponent* Made = Smithy->AnvilLight;
    Forging().bWorkLights = true;
    Step(OneLightUpdate);
    EXPECT_TRUE(Smithy->AnvilLight->IsVisible());
    EXPECT_TRUE(Smithy->GrinderLight->IsVisible());
    EXPECT_EQ(Smithy->AnvilLight, Made) << "moved and re-lit, never made again";
}

TEST_F(FSmithyLightTest, TheFloatingLightsShineOnChannelOneAloneAndOnlyWithTheFloatingPiece)
{
    ASSERT_TRUE(Smithy->FloatLight && Smithy->GrinderFloatLight);
    const double Reach = std::max(Forging().FloatDistance * 100.0, 20.0);
    const std::pair<USpotLightComponent*, EVNStation> Lights[] = {{Smithy->FloatLight, EVNStation::Anvil},
                                                                  {Smithy->GrinderFloatLight, EVNStation::Grinder}};
    for (const auto& [Light, Station] : Lights)
    {
        const FTransform Frame = Smithy->FloatTransform(Station, 1.0);
        EXPECT_EQ(Light->LightingChannels.Mask(), 2) << "only the floating copy's channel";
        EXPECT_TRUE(Light->IsVisible());
        EXPECT_EQ(Light->Intensity, Forging().FloatLightIntensity);
        EXPECT_NEAR(FVector::Dist(Light->GetComponentLocation(), Frame.GetLocation()), Reach, 0.01);
        const FVector Local = Frame.InverseTransformPosition(Light->GetComponentLocation());
        EXPECT_NEAR(FMath::RadiansToDegrees(std::asin(Local.Z / Reach)), FMath::Clamp(Forging().FloatLightRake, 2.0f, 85.0f), 0.01)
            << "rakes across the face";
        EXPECT_TRUE(Aims(*Light, Frame.GetLocation()));
        EXPECT_EQ(Light->AttenuationRadius, static_cast<float>(3.0 * Reach));
    }
    Forging().bFloatingPiece = false;
    Step(OneLightUpdate);
    for (const auto& [Light, Station] : Lights)
    {
        EXPECT_FALSE(Light->IsVisible());
        EXPECT_EQ(Light->Intensity, 0.0f);
    }
}

TEST_F(FSmithyLightTest, SeenAtAnAngleTheFloatingFrameLiesAheadOfTheCameraLeaningBack)
{
    Forging().bTopDownView = false;
    AVNSmithy* Turned = World->SpawnActor<AVNSmithy>(FTransform(FRotator(0.0, 30.0, 0.0), FVector(300.0, -200.0, 0.0)));
    ASSERT_TRUE(Turned);
    const FTransform Camera = Turned->CloseUpTransform(EVNStation::Anvil, true) * Turned->GetActorTransform();
    const FTransform Frame = Turned->FloatTransform(EVNStation::Anvil, 1.0);
    const FVector Forward = Camera.GetUnitAxis(EAxis::X);
    const FVector Ahead = Frame.GetLocation() - Camera.GetLocation();
    EXPECT_NEAR(Ahead.Size(), Forging().FloatDistance * 100.0, 0.1);
    EXPECT_NEAR(DegreesBetween(Ahead, Forward), Forging().FloatRaise, 0.1);
    EXPECT_NEAR(DegreesBetween(Frame.GetUnitAxis(EAxis::Z), -Forward), Forging().FloatTilt, 0.1) << "the face leans back";
    EXPECT_GT(FVector::DotProduct(Frame.GetUnitAxis(EAxis::Y), Camera.GetUnitAxis(EAxis::Y)), 0.999);
    EXPECT_GT(FVector::DotProduct(Frame.GetUnitAxis(EAxis::X), Camera.GetUnitAxis(EAxis::Z)), 0.0) << "x runs up the screen";
    EXPECT_TRUE(Frame.GetScale3D().Equals(FVector(1.0, 1.0, 1.0), 0.001));
    EXPECT_TRUE(Turned->WorkTransform(EVNStation::Anvil, 1.0).GetLocation().Equals(Frame.GetLocation(), 0.01));
    EXPECT_NEAR(Turned->FloatScale(EVNStation::Anvil, 0.83), 1.0, 1e-4);

    Forging().bFloatingPiece = false;
    EXPECT_TRUE(Turned->WorkTransform(EVNStation::Anvil, 1.0).GetLocation().Equals(Turned->AnvilSpotTransform().GetLocation(), 0.01));
}

TEST_F(FSmithyLightTest, SeenFromAboveTheFloatingFrameFacesTheCameraInTheMiddleOfTheView)
{
    ASSERT_TRUE(Forging().bTopDownView);
    for (const EVNStation Station : {EVNStation::Anvil, EVNStation::Grinder})
    {
        const FTransform Camera = Smithy->CloseUpTransform(Station, true) * Smithy->GetActorTransform();
        const FTransform Frame = Smithy->FloatTransform(Station, 1.0);
        const FVector Forward = Camera.GetUnitAxis(EAxis::X);
        EXPECT_GT(FVector::DotProduct(Forward, FVector(0, 0, -1)), 0.9999) << "straight down";
        EXPECT_LT(FVector::DotProduct(Frame.GetUnitAxis(EAxis::Z), Forward), -0.9999) << "flat to the screen";
        EXPECT_TRUE((Frame.GetLocation() - Camera.GetLocation()).GetSafeNormal().Equals(Forward, 1e-4)) << "in the middle";
        EXPECT_GT(FVector::DotProduct(Frame.GetUnitAxis(EAxis::Y), Camera.GetUnitAxis(EAxis::Y)), 0.9999);
    }
    struct FCase
    {
        double Asked;
        double Scale;
    };
    for (const FCase Case : {FCase{1e-6, 0.01}, FCase{2.5, 2.5}, FCase{1e6, 100.0}})
    {
        EXPECT_TRUE(Smithy->FloatTransform(EVNStation::Anvil, Case.Asked).GetScale3D().Equals(FVector(Case.Scale, Case.Scale, Case.Scale), 1e-4))
            << Case.Asked;
    }
}

// Both close-up cameras take the floating view's exposure with the floating piece on, else the
// close-up exposure, and no override at all while that is zero; a change follows within a light update.
TEST_F(FSmithyLightTest, TheCloseUpCamerasTakeTheExposureOfTheViewTheyShow)
{
    struct FCase
    {
        bool bFloating;
        float CloseUp;
        bool bOverride;
        float Bias;
    };
    const FCase Cases[] = {
        {false, 0.0f, false, 0.0f},
        {false, -1.5f, true, -1.5f},
        {true, 0.0f, true, 2.5f},
        {true, -1.5f, true, 2.5f},
    };
    Forging().AnvilViewExposure = 2.5f;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "floating " << Case.bFloating << ", close-up " << Case.CloseUp);
        Forging().bFloatingPiece = Case.bFloating;
        Forging().CloseUpExposure = Case.CloseUp;
        Step(OneLightUpdate);
        for (const UCameraComponent* Camera : {Smithy->AnvilCamera, Smithy->GrinderCamera})
        {
            FMinimalViewInfo View;
            Camera->GetCameraView(0.0f, View);
            EXPECT_EQ(Camera->PostProcessSettings.bOverride_AutoExposureBias, Case.bOverride);
            EXPECT_FLOAT_EQ(View.ExposureWeight, Case.bOverride ? 1.0f : 0.0f);
            if (Case.bOverride)
            {
                EXPECT_FLOAT_EQ(View.ExposureStops, Case.Bias);
            }
        }
    }
}

// Both close-up cameras focus on the floating copy with the floating piece on and some blur,
// through the blur's f-number held to 0.1 at least; otherwise they have no depth of field.
TEST_F(FSmithyLightTest, TheCloseUpCamerasFocusOnTheFloatingCopy)
{
    struct FCase
    {
        bool bFloating;
        float Blur;
        bool bFocus;
        float Fstop;
    };
    const FCase Cases[] = {
        {true, 4.0f, true, 4.0f},
        {true, 0.05f, true, 0.1f},
        {true, 0.0f, false, 0.1f},
        {false, 4.0f, false, 4.0f},
    };
    Forging().FloatDistance = 0.6f;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "floating " << Case.bFloating << ", blur " << Case.Blur);
        Forging().bFloatingPiece = Case.bFloating;
        Forging().AnvilViewBlur = Case.Blur;
        Step(OneLightUpdate);
        for (const UCameraComponent* Camera : {Smithy->AnvilCamera, Smithy->GrinderCamera})
        {
            const FPostProcessSettings& Post = Camera->PostProcessSettings;
            EXPECT_EQ(Post.bOverride_DepthOfFieldFocalDistance, Case.bFocus);
            EXPECT_EQ(Post.bOverride_DepthOfFieldFstop, Case.bFocus);
            EXPECT_FLOAT_EQ(Post.DepthOfFieldFocalDistance, 60.0f);
            EXPECT_FLOAT_EQ(Post.DepthOfFieldFstop, Case.Fstop);
            FMinimalViewInfo View;
            Camera->GetCameraView(0.0f, View);
            EXPECT_FLOAT_EQ(View.FocalDistance, Case.bFocus ? 60.0f : 0.0f) << "what the view is drawn with";
            EXPECT_FLOAT_EQ(View.FStop, Case.bFocus ? Case.Fstop : 0.0f);
        }
    }
}
