// AVNSmithy: a forge placed in a level, with its five stations (workbench, furnace,
// anvil, quench tank, grinding wheel) at points relative to the actor, the forge's
// tiers and its practice switch (replicated to every client). It answers which
// station a character stands at and where a bar rests at each; the smith component
// writes who holds the anvil and the wheel (weakly: a departed smith frees them).
// It owns the close-up cameras of the anvil and the wheel, which the smith component
// of the local player looks through while working there, the work lights over both and
// the floating piece's own lights (made at run time on every machine, never replicated).
// The level owns the smithy.
#pragma once
#include "Vorna/Crafting/VNSmithTypes.h"

#include "World/Actor.h"

#include "Object/Replicated.h"
#include "Object/WeakObjectPtr.h"

#include "Core/Transform.h"
#include "Core/Vector.h"
#include "Core/Vector2D.h"

class AVNSmithy;
class UCameraComponent;
class UWorld;
class USpotLightComponent;

// The station a character is in reach of, and its smithy; none when nothing is in reach.
struct FVNStationInReach
{
    AVNSmithy* Smithy = nullptr;
    EVNStation Station = EVNStation::None;
};

class AVNSmithy : public AActor
{
    VN_CLASS(AVNSmithy, AActor)
public:
    AVNSmithy();

    // Builds the placeholder boxes and labels where the level put the stations.
    void PostInitializeComponents() override;
    void BeginPlay() override;
    // Four times a second: the lights follow the settings.
    void Tick(float DeltaSeconds) override;

    // Relative to the smithy, cm; zero for a value outside the stations.
    FVector StationPoint(EVNStation Station) const;
    FVector StationWorldPoint(EVNStation Station) const;
    // Where a bar rests at a station (turned 90 degrees), in the world.
    FTransform RestTransform(EVNStation Station) const;
    // The work spot of the wheel for the grinder, of the anvil for every other station, in the world.
    FTransform SpotTransform(EVNStation Station) const;
    FTransform AnvilSpotTransform() const { return SpotTransform(EVNStation::Anvil); }
    // Half the anvil face's length along x and width along y, cm.
    static FVector2D AnvilFaceHalfSize() { return FVector2D(7.0, 22.0); }

    // The close-up views: the anvil's and the wheel's camera, none for other stations.
    UCameraComponent* GetCloseUpCamera(EVNStation Station) const;
    // Where a station's close-up camera sits relative to the smithy; bFloating asks for the
    // floating piece's view (used only while the floating piece is switched on).
    FTransform CloseUpTransform(EVNStation Station, bool bFloating) const;
    // The height in cm the close-up view spans at the floating distance (1920 x 1080 without a viewport).
    double FloatViewHeight(EVNStation Station) const;
    // The floating copy's scale for a piece Length metres long, 0.02..20.
    double FloatScale(EVNStation Station, double Length) const;
    // Centimetres of the bar one pixel of the screen spans in the floating view.
    double FloatCmPerPixel(EVNStation Station, double Length) const;
    // The floating copy's frame in the world, in front of the station's close-up camera:
    // x up the screen, y to its right, z toward the camera, leaning back FloatTilt (none
    // seen from above); scaled uniformly by Scale held to 0.01..100.
    FTransform FloatTransform(EVNStation Station, double Scale) const;
    // Where the bar is worked: the floating frame with the floating piece on, else the work spot.
    FTransform WorkTransform(EVNStation Station, double Scale) const;
    // Places and lights the work lights and the floating lights and sets the close-up cameras'
    // exposure from the settings; nothing while the inputs it read last time are unchanged.
    // Only in a game world.
    void UpdateWorkLights();

    TReplicated<int32> FurnaceTier = 1;
    TReplicated<int32> AnvilTier = 1;
    TReplicated<int32> WheelTier = 1;
    // An unquenched bar stays at its metal's ideal heat here.
    TReplicated<bool> bPractice = false;
    // Build the placeholder boxes and labels.
    bool bGreyBoxes = true;

    FVector BenchAt = FVector(0.0, -500.0, 0.0);
    FVector FurnaceAt = FVector(0.0, -250.0, 0.0);
    FVector FurnaceSpot = FVector(10.0, -250.0, 80.0);
    FVector AnvilSpot = FVector(0.0, 0.0, 84.0);
    FVector QuenchAt = FVector(0.0, 250.0, 0.0);
    FVector GrinderAt = FVector(0.0, 500.0, 0.0);
    FVector GrinderSpot = FVector(-28.0, 500.0, 96.0);

    UCameraComponent* AnvilCamera = nullptr;
    UCameraComponent* GrinderCamera = nullptr;
    // Made by the first light update of a game world; lighting channel 0 for the work
    // lights, channel 1 alone (where the floating copy lives) for the floating ones.
    USpotLightComponent* AnvilLight = nullptr;
    USpotLightComponent* GrinderLight = nullptr;
    USpotLightComponent* FloatLight = nullptr;
    USpotLightComponent* GrinderFloatLight = nullptr;

    // Server: who works at the anvil and at the wheel (the smith component writes them).
    TWeakObjectPtr<AActor> AnvilUser;
    TWeakObjectPtr<AActor> WheelUser;

private:
    // What the last light update read; the lights are placed again when any of it changes.
    struct FLightInputs
    {
        bool bWorkLights = false;
        bool bFloatingPiece = false;
        bool bTopDownView = false;
        float WorkLightIntensity = -1.0f;
        float WorkLightRake = 0.0f;
        float FloatLightIntensity = 0.0f;
        float FloatLightRake = 0.0f;
        float FloatDistance = 0.0f;
        float FloatTilt = 0.0f;
        float FloatRaise = -100.0f;
        float AnvilViewUp = 0.0f;
        float AnvilViewBack = 0.0f;
        float AnvilViewAim = 0.0f;
        float CloseUpExposure = 0.0f;
        float AnvilViewExposure = 0.0f;
        float AnvilViewBlur = -1.0f;
        FVector AnvilSpot;
        FVector GrinderSpot;
        FTransform Placed;

        bool operator==(const FLightInputs& Other) const;
    };

    void BuildPieces();
    // Puts both close-up cameras where their spots now ask.
    void PlaceCloseUpCameras();
    // Both close-up cameras' exposure bias: the floating view's with the floating piece on, else the close-up one.
    void ExposeCloseUpCameras();
    // Both close-up cameras' depth of field: focused on the floating copy, by AnvilViewBlur, with the floating piece on.
    void FocusCloseUpCameras();
    FLightInputs ReadLightInputs() const;
    USpotLightComponent* MakeLight(USpotLightComponent*& Light, const char* Name);
    void PlaceWorkLight(USpotLightComponent*& Light, const char* Name, const FVector& Spot, const FVector& Direction);
    void PlaceFloatLight(USpotLightComponent*& Light, const char* Name, EVNStation Station);

    FLightInputs LastLightInputs;
    bool bLightsPlaced = false;
};

// The nearest station of any smithy of Actor's world within StationRange metres
// horizontally and under 300 cm in height; a later station at the same distance wins.
FVNStationInReach FindNearestStation(const AActor* Actor);
// The smithy of World nearest to From in a straight line (the first found on a tie); none without one.
AVNSmithy* FindSmithyNearest(const UWorld* World, const FVector& From);
