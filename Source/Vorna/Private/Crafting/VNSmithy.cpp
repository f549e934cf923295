/*
 * Holds where a smithy's stations stand and answers where a station is, how a bar rests there and
 * which station or smithy is nearest to a point. Positions are kept relative to the actor and pass
 * through its transform on the way out, so a smithy can be moved or turned as a whole. The
 * nearest-station search builds on those world points, while the nearest-smithy search compares
 * actor locations alone.
 */
#include "Vorna/Crafting/VNSmithy.h"

#include "Vorna/Settings/VNForgingSettings.h"

#include "Render/CameraComponent.h"

#include "Net/NetReplication.h"
#include "World/SceneComponent.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include <cmath>
#include <utility>

// Only the three tiers and bPractice are also listed for replication; the station positions are
// not, so a change to them at run time isn't sent by this list.
VN_IMPLEMENT_CLASS(AVNSmithy,
    VN_FIELD(FurnaceTier),
    VN_FIELD(AnvilTier),
    VN_FIELD(WheelTier),
    VN_FIELD(bPractice),
    VN_FIELD(bGreyBoxes),
    VN_FIELD(BenchAt),
    VN_FIELD(FurnaceAt),
    VN_FIELD(FurnaceSpot),
    VN_FIELD(AnvilSpot),
    VN_FIELD(QuenchAt),
    VN_FIELD(GrinderAt),
    VN_FIELD(GrinderSpot))
VN_REPLICATION(AVNSmithy,
    VN_REP(FurnaceTier),
    VN_REP(AnvilTier),
    VN_REP(WheelTier),
    VN_REP(bPractice))

namespace
{
// The order settles ties in FindNearestStation: of two stations equally far away, the later one
// wins.
constexpr EVNStation StationsInOrder[] = {EVNStation::Bench, EVNStation::Furnace, EVNStation::Anvil, EVNStation::Quench,
                                          EVNStation::Grinder};
// A station this far above or below is on another floor.
constexpr double MaxHeightGap = 300.0;
} // namespace

AVNSmithy::AVNSmithy()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    bReplicates = true;
    NetUpdateFrequency = 2.0f;
    // The lights follow the settings, checked four times a second.
    bCanEverTick = true;
    TickInterval = 0.25f;
    AnvilCamera = CreateDefaultSubobject<UCameraComponent>("AnvilCamera");
    GrinderCamera = CreateDefaultSubobject<UCameraComponent>("GrinderCamera");
    const std::pair<UCameraComponent*, float> Cameras[] = {{AnvilCamera, 62.0f}, {GrinderCamera, 50.0f}};
    for (const auto& [Camera, FieldOfView] : Cameras)
    {
        Camera->SetupAttachment(GetRootComponent());
        Camera->SetFieldOfView(FieldOfView);
        // Only the smith working here looks through it.
        Camera->SetActive(false);
    }
    // Comes last, once both cameras exist and are attached.
    PlaceCloseUpCameras();
}

// The point on the smithy's floor used to measure reach. The anvil has no separate floor point, so
// its bar spot is dropped to height 0.
FVector AVNSmithy::StationPoint(EVNStation Station) const
{
    switch (Station)
    {
    case EVNStation::Bench: return BenchAt;
    case EVNStation::Furnace: return FurnaceAt;
    case EVNStation::Anvil: return FVector(AnvilSpot.X, AnvilSpot.Y, 0.0);
    case EVNStation::Quench: return QuenchAt;
    case EVNStation::Grinder: return GrinderAt;
    default: return FVector(0.0, 0.0, 0.0);
    }
}

FVector AVNSmithy::StationWorldPoint(EVNStation Station) const
{
    return GetActorTransform().TransformPosition(StationPoint(Station));
}

// Where a bar lies at a station, turned a quarter. The bench and quench points get 80 cm of
// height, while the furnace, anvil and grinder spots are used as they are. The local placement is
// on the left of the product, so it applies before the actor's transform.
FTransform AVNSmithy::RestTransform(EVNStation Station) const
{
    FVector At(0.0, 0.0, 80.0);
    switch (Station)
    {
    case EVNStation::Bench: At = BenchAt + FVector(0.0, 0.0, 80.0); break;
    case EVNStation::Furnace: At = FurnaceSpot; break;
    case EVNStation::Anvil: At = AnvilSpot; break;
    case EVNStation::Quench: At = QuenchAt + FVector(0.0, 0.0, 80.0); break;
    case EVNStation::Grinder: At = GrinderSpot; break;
    default: break;
    }
    return FTransform(FRotator(0.0, 90.0, 0.0), At) * GetActorTransform();
}

// The spot without RestTransform's quarter turn. Every station but the grinder gives the anvil's
// spot.
FTransform AVNSmithy::SpotTransform(EVNStation Station) const
{
    return FTransform(Station == EVNStation::Grinder ? GrinderSpot : AnvilSpot) * GetActorTransform();
}

FVNStationInReach FindNearestStation(const AActor* Actor)
{
    FVNStationInReach Found;
    UWorld* World = Actor ? Actor->GetWorld() : nullptr;
    if (!World)
    {
        return Found;
    }
    const FVector From = Actor->GetActorLocation();
    // Metres to centimetres. Reach then shrinks to each match's distance, so the last one kept is
    // the nearest; with nothing in range, the result stays at its defaults.
    double Reach = GetDefault<UVNForgingSettings>()->StationRange * 100.0;
    for (AVNSmithy* Smithy : World->GetActorsOfClass<AVNSmithy>())
    {
        for (EVNStation Station : StationsInOrder)
        {
            const FVector Point = Smithy->StationWorldPoint(Station);
            // Distance is measured flat and height tested apart, so a station on another floor,
            // straight overhead, isn't taken for a near one.
            const double Distance = FVector::Dist2D(From, Point);
            if (Distance > Reach || std::abs(Point.Z - From.Z) >= MaxHeightGap)
            {
                continue;
            }
            Found = {Smithy, Station};
            Reach = Distance;
        }
    }
    return Found;
}

// Has no range limit, and height counts here. Squared distances give the same order without a
// square root; the first smithy wins a tie, and a null world or no smithies gives null.
AVNSmithy* FindSmithyNearest(const UWorld* World, const FVector& From)
{
    AVNSmithy* Best = nullptr;
    double BestDistance = 0.0;
    for (AVNSmithy* Smithy : World ? World->GetActorsOfClass<AVNSmithy>() : std::vector<AVNSmithy*>())
    {
        const double Distance = FVector::DistSquared(From, Smithy->GetActorLocation());
        if (!Best || Distance < BestDistance)
        {
            Best = Smithy;
            BestDistance = Distance;
        }
    }
    return Best;
}
