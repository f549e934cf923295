// The smithy's lights, its close-up cameras' exposure and depth of field and the floating copy's frame: a work
// light raking across the anvil and one across the wheel (channel 0, the world's), and the
// floating piece's own light at each (channel 1 alone: it lights the floating copy alone).
// Every machine makes them at its first light update and afterwards only moves, re-lights
// or hides them, and only when a setting or a spot they follow has changed.
#include "Vorna/Crafting/VNSmithy.h"

#include "Vorna/Settings/VNForgingSettings.h"

#include "Render/CameraComponent.h"
#include "Render/LightComponents.h"

#include "World/World.h"

#include "Core/Color.h"
#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far the work lights stand from their spot, cm.
constexpr double WorkLightDistance = 150.0;
// The floating copy is lit from this side, raking across its face.
const FVector FloatLightSide(1.0, -0.35, 0.0);

// Only the difference between the two points counts, so both must be in the same space, and the
// rotation comes out in that space too. PlaceWorkLight passes points relative to the smithy,
// PlaceFloatLight passes world points.
FRotator LookingAt(const FVector& From, const FVector& To)
{
    FRotator Rotation = (To - From).Rotation();
    Rotation.Roll = 0.0;
    return Rotation;
}

// Location and scale are compared within 0.01 and 0.0001, so rounding noise in a smithy that
// stands still doesn't count as a move. Slow drift is still caught, because the stored transform
// is only replaced when an update runs.
bool SameTransform(const FTransform& A, const FTransform& B)
{
    return A.GetLocation().Equals(B.GetLocation(), 0.01) && A.GetRotation().Equals(B.GetRotation()) &&
           A.GetScale3D().Equals(B.GetScale3D(), 0.0001);
}
} // namespace

// Decides whether UpdateWorkLights has anything to do. Settings are copied unchanged each frame,
// so exact comparison works for them; only the smithy's transform needs a tolerance. A new input
// must be added both here and in ReadLightInputs, or changing it would leave the lights and
// cameras as they were.
bool AVNSmithy::FLightInputs::operator==(const FLightInputs& Other) const
{
    return bWorkLights == Other.bWorkLights && bFloatingPiece == Other.bFloatingPiece &&
           bTopDownView == Other.bTopDownView && WorkLightIntensity == Other.WorkLightIntensity &&
           WorkLightRake == Other.WorkLightRake && FloatLightIntensity == Other.FloatLightIntensity &&
           FloatLightRake == Other.FloatLightRake && FloatDistance == Other.FloatDistance &&
           FloatTilt == Other.FloatTilt && FloatRaise == Other.FloatRaise && AnvilViewUp == Other.AnvilViewUp &&
           AnvilViewBack == Other.AnvilViewBack && AnvilViewAim == Other.AnvilViewAim &&
           AnvilSpot == Other.AnvilSpot && GrinderSpot == Other.GrinderSpot && CloseUpExposure == Other.CloseUpExposure &&
           AnvilViewExposure == Other.AnvilViewExposure && AnvilViewBlur == Other.AnvilViewBlur &&
           SameTransform(Placed, Other.Placed);
}

// Builds the world frame in which the floating copy is shown, starting from the settings rather
// than from the camera component. It therefore gives the right answer even before
// PlaceCloseUpCameras has run.
FTransform AVNSmithy::FloatTransform(EVNStation Station, double Scale) const
{
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    // CloseUpTransform is relative to the smithy, so the actor's transform goes on the right to
    // carry it into the world. Passing true only permits the floating view: with bFloatingPiece
    // off this is still the fixed close-up.
    const FTransform Camera = CloseUpTransform(Station, true) * GetActorTransform();
    const FVector Forward = Camera.GetUnitAxis(EAxis::X);
    const FVector Up = Camera.GetUnitAxis(EAxis::Z);
    // Seen from above, tilt and raise are both dropped: the copy squarely faces the camera and
    // sits in the middle of its view, whatever those two settings hold.
    const double Tilt = Settings.bTopDownView ? 0.0 : FMath::Clamp(static_cast<double>(Settings.FloatTilt), 0.0, 89.0);
    const double Raise = Settings.bTopDownView ? 0.0 : FMath::DegreesToRadians(static_cast<double>(Settings.FloatRaise));
    // Pitched up by 90 - Tilt about the camera's right: x runs up the screen, z toward the camera.
    FTransform Frame = FTransform(FRotator(90.0 - Tilt, 0.0, 0.0)) * FTransform(Camera.GetRotation());
    // Raise swings the copy on an arc about the camera, so its distance stays the same. With
    // FloatDistance 0.5 and FloatRaise 10 it sits about 49.2 cm ahead and 8.7 cm up, still 50 cm
    // away.
    Frame.SetTranslation(Camera.GetLocation() +
                         (Forward * std::cos(Raise) + Up * std::sin(Raise)) * (Settings.FloatDistance * 100.0));
    // Never zero or negative, so the frame can't collapse or mirror the mesh carried into it.
    const double Uniform = FMath::Clamp(Scale, 0.01, 100.0);
    Frame.SetScale3D(FVector(Uniform, Uniform, Uniform));
    return Frame;
}

// Scale only matters with the floating piece on; the bar on its real spot keeps its real size.
FTransform AVNSmithy::WorkTransform(EVNStation Station, double Scale) const
{
    return GetDefault<UVNForgingSettings>()->bFloatingPiece ? FloatTransform(Station, Scale) : SpotTransform(Station);
}

void AVNSmithy::BeginPlay()
{
    Super::BeginPlay();
    UpdateWorkLights();
}

void AVNSmithy::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // Settings and the smithy's place are polled each frame, so a change made during play shows at
    // once. An unchanged frame costs only the snapshot and its comparison.
    UpdateWorkLights();
}

AVNSmithy::FLightInputs AVNSmithy::ReadLightInputs() const
{
    const UVNForgingSettings& S = *GetDefault<UVNForgingSettings>();
    FLightInputs In;
    In.bWorkLights = S.bWorkLights;
    In.bFloatingPiece = S.bFloatingPiece;
    In.bTopDownView = S.bTopDownView;
    In.WorkLightIntensity = S.WorkLightIntensity;
    In.WorkLightRake = S.WorkLightRake;
    // Held at zero while the floating piece is off, so changing the setting then doesn't trigger
    // an update. PlaceFloatLight applies the same zero.
    In.FloatLightIntensity = S.bFloatingPiece ? S.FloatLightIntensity : 0.0f;
    In.FloatLightRake = S.FloatLightRake;
    In.FloatDistance = S.FloatDistance;
    In.FloatTilt = S.FloatTilt;
    In.FloatRaise = S.FloatRaise;
    In.AnvilViewUp = S.AnvilViewUp;
    In.AnvilViewBack = S.AnvilViewBack;
    In.AnvilViewAim = S.AnvilViewAim;
    In.CloseUpExposure = S.CloseUpExposure;
    In.AnvilViewExposure = S.AnvilViewExposure;
    In.AnvilViewBlur = S.AnvilViewBlur;
    In.AnvilSpot = AnvilSpot;
    In.GrinderSpot = GrinderSpot;
    In.Placed = GetActorTransform();
    return In;
}

void AVNSmithy::UpdateWorkLights()
{
    const UWorld* World = GetWorld();
    // Worlds that aren't being played get no lights, and bLightsPlaced stays false there.
    if (!World || !World->IsGameWorld())
    {
        return;
    }
    const FLightInputs Inputs = ReadLightInputs();
    // The flag forces the first pass: without it, settings that happened to equal the default
    // LastLightInputs would leave the lights unmade.
    if (bLightsPlaced && Inputs == LastLightInputs)
    {
        return;
    }
    bLightsPlaced = true;
    LastLightInputs = Inputs;
    PlaceCloseUpCameras();
    ExposeCloseUpCameras();
    FocusCloseUpCameras();
    PlaceWorkLight(AnvilLight, "AnvilLight", AnvilSpot, FVector(1.0, -0.35, 0.0));
    PlaceWorkLight(GrinderLight, "GrinderLight", GrinderSpot, FVector(-0.45, -1.0, 0.0));
    PlaceFloatLight(FloatLight, "FloatLight", EVNStation::Anvil);
    PlaceFloatLight(GrinderFloatLight, "GrinderFloatLight", EVNStation::Grinder);
}

void AVNSmithy::ExposeCloseUpCameras()
{
    const UVNForgingSettings& S = *GetDefault<UVNForgingSettings>();
    // The floating view has its own exposure; else the close-up one, and none while that is zero.
    const bool bOverride = S.bFloatingPiece || std::abs(S.CloseUpExposure) > 1e-8f;
    const float Bias = S.bFloatingPiece ? S.AnvilViewExposure : S.CloseUpExposure;
    for (UCameraComponent* Camera : {AnvilCamera, GrinderCamera})
    {
        if (Camera)
        {
            // With the floating piece on, even a bias of 0 overrides the exposure. The bias is
            // written either way, but only counts while the flag is set.
            Camera->PostProcessSettings.bOverride_AutoExposureBias = bOverride;
            Camera->PostProcessSettings.AutoExposureBias = Bias;
            Camera->PostProcessBlendWeight = 1.0f;
        }
    }
}

void AVNSmithy::FocusCloseUpCameras()
{
    const UVNForgingSettings& S = *GetDefault<UVNForgingSettings>();
    // Sharp on the floating copy, the room behind it blurred; off without the floating piece.
    const bool bFocus = S.bFloatingPiece && S.AnvilViewBlur > 0.0f;
    for (UCameraComponent* Camera : {AnvilCamera, GrinderCamera})
    {
        if (Camera)
        {
            FPostProcessSettings& Post = Camera->PostProcessSettings;
            Post.bOverride_DepthOfFieldFocalDistance = bFocus;
            Post.bOverride_DepthOfFieldFstop = bFocus;
            // The same distance at which FloatTransform holds the copy from the camera; change one
            // and the other must follow, or the copy goes soft.
            Post.DepthOfFieldFocalDistance = S.FloatDistance * 100.0f;
            // The setting is used directly as the f-stop, so a smaller number blurs more. It is
            // held to at least 0.1: a setting of 0.05 gives 0.1. At zero or below the override
            // flags are off and this value is ignored.
            Post.DepthOfFieldFstop = S.AnvilViewBlur > 0.1f ? S.AnvilViewBlur : 0.1f;
        }
    }
}

// The reference is the smithy's own member, so the first call fills it and later calls hand back
// the same light. Name is used only at that first call.
USpotLightComponent* AVNSmithy::MakeLight(USpotLightComponent*& Light, const char* Name)
{
    if (!Light)
    {
        Light = NewObject<USpotLightComponent>(this, nullptr, Name);
        Light->SetupAttachment(GetRootComponent());
        Light->RegisterComponent();
    }
    return Light;
}

// Spot and Direction are relative to the smithy, and so is the placement, so the light travels
// with the smithy. Direction needs no particular length.
void AVNSmithy::PlaceWorkLight(USpotLightComponent*& Light, const char* Name, const FVector& Spot,
                               const FVector& Direction)
{
    const UVNForgingSettings& S = *GetDefault<UVNForgingSettings>();
    USpotLightComponent* Lamp = MakeLight(Light, Name);
    // The rake is the light's angle above the horizontal. Keeping it between 5 and 85 degrees
    // holds the light above the work yet always off to one side.
    const double Rake = FMath::DegreesToRadians(FMath::Clamp(static_cast<double>(S.WorkLightRake), 5.0, 85.0));
    // Sine and cosine share out the 150 cm: a rake of 30 puts the light 75 cm above the spot and
    // about 130 cm to the side.
    const FVector At = Spot + (FVector(0.0, 0.0, std::sin(Rake)) + Direction.GetSafeNormal() * std::cos(Rake)) * WorkLightDistance;
    Lamp->SetRelativeLocationAndRotation(At, LookingAt(At, Spot));
    Lamp->SetIntensity(S.WorkLightIntensity);
    Lamp->SetInnerConeAngle(25.0f);
    Lamp->SetOuterConeAngle(45.0f);
    Lamp->SetAttenuationRadius(450.0f);
    Lamp->SetLightColor(FLinearColor::FromSRGBColor(FColor(255, 245, 230)));
    Lamp->SetCastShadows(true);
    // A switched-off light is still placed and set up, only hidden, so switching it on needs no
    // other path.
    Lamp->SetVisibility(S.bWorkLights);
}

void AVNSmithy::PlaceFloatLight(USpotLightComponent*& Light, const char* Name, EVNStation Station)
{
    const UVNForgingSettings& S = *GetDefault<UVNForgingSettings>();
    USpotLightComponent* Lamp = MakeLight(Light, Name);
    // Taken at scale 1 so that the light's distance doesn't grow or shrink with the copy.
    const FTransform Frame = FloatTransform(Station, 1.0);
    const double Rake = FMath::DegreesToRadians(FMath::Clamp(static_cast<double>(S.FloatLightRake), 2.0, 85.0));
    // At least 20 cm, so a tiny FloatDistance can't put the light inside the copy or shrink its
    // radius to nothing.
    const double Reach = std::max(S.FloatDistance * 100.0, 20.0);
    // In this frame x runs up the screen and z toward the camera, so the rake lifts the light off
    // the copy's face. With FloatDistance 0.5 and a rake of 30 it stands about 43 cm to the side
    // and 25 cm toward the camera, with a radius of 150 cm.
    const FVector Local = (FloatLightSide.GetSafeNormal() * std::cos(Rake) + FVector(0.0, 0.0, std::sin(Rake))) * Reach;
    const FVector At = Frame.TransformPosition(Local);
    // The frame is already in world space, so this light is set in the world, unlike the work
    // lights.
    Lamp->SetWorldLocationAndRotation(At, LookingAt(At, Frame.GetLocation()));
    Lamp->SetIntensity(S.bFloatingPiece ? S.FloatLightIntensity : 0.0f);
    Lamp->SetInnerConeAngle(30.0f);
    Lamp->SetOuterConeAngle(55.0f);
    Lamp->SetAttenuationRadius(static_cast<float>(3.0 * Reach));
    Lamp->SetLightColor(FLinearColor::FromSRGBColor(FColor(255, 242, 224)));
    Lamp->SetCastShadows(true);
    Lamp->SetLightingChannels(false, true, false);
    Lamp->SetVisibility(S.bFloatingPiece);
}
