// AVNSmithy: a forge placed in a level, with its five stations (workbench, furnace,
// anvil, quench tank, grinding wheel) at points relative to the actor, the forge's
// tiers and its practice switch (replicated to every client). It answers which
// station a character stands at and where a bar rests at each; the smith component
// writes who holds the anvil and the wheel (weakly: a departed smith frees them).
// It owns the close-up cameras of the anvil and the wheel, which the smith component
// of the local player looks through while working there. The level owns the smithy.
#pragma once
#include "Vorna/Crafting/VNSmithTypes.h"

#include "World/Actor.h"

#include "Object/WeakObjectPtr.h"

#include "Core/Transform.h"
#include "Core/Vector.h"
#include "Core/Vector2D.h"

class AVNSmithy;
class UCameraComponent;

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

    int32 FurnaceTier = 1;
    int32 AnvilTier = 1;
    int32 WheelTier = 1;
    // An unquenched bar stays at its metal's ideal heat here.
    bool bPractice = false;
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

    // Server: who works at the anvil and at the wheel (the smith component writes them).
    TWeakObjectPtr<AActor> AnvilUser;
    TWeakObjectPtr<AActor> WheelUser;

private:
    void BuildPieces();
    // Puts both close-up cameras where their spots now ask.
    void PlaceCloseUpCameras();
};

// The nearest station of any smithy of Actor's world within StationRange metres
// horizontally and under 300 cm in height; a later station at the same distance wins.
FVNStationInReach FindNearestStation(const AActor* Actor);
