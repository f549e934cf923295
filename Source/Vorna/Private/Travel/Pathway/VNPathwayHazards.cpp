// The hazard parts of a built corridor: building them in one walk over the plan's
// pieces, the hazard clock, and the motion every machine derives from that clock.
// The rules only the server applies are in VNPathwayHits.cpp and VNPathwayTraps.cpp.
#include "Vorna/Travel/VNPathway.h"

#include "VNCharacterRoster.h"
#include "VNCorridorPawns.h"

#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Travel/Hazards/VNHazardRules.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"

#include "Framework/GameStateBase.h"
#include "Movement/Character.h"
#include "Physics/CapsuleComponent.h"
#include "Render/LightComponents.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMeshComponent.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include "Core/Box.h"
#include "Core/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace
{
const FLinearColor BladeColour(0.55f, 0.5f, 0.6f, 1.0f);
const FLinearColor LowBarColour(1.0f, 0.5f, 0.1f, 1.0f);
const FLinearColor HighBarColour(0.9f, 0.2f, 0.3f, 1.0f);
// Written as an encoded colour because AddLight decodes it; the three above go to the material as
// they are.
const FLinearColor ShaftLightColour(0.7f, 0.5f, 1.0f, 1.0f);

bool Differs(const FVector& A, const FVector& B, double Tolerance)
{
    return std::fabs(A.X - B.X) > Tolerance || std::fabs(A.Y - B.Y) > Tolerance || std::fabs(A.Z - B.Z) > Tolerance;
}
} // namespace

// The mesh comes back neither registered nor listed in Parts. The caller places and scales it,
// then does both, and must do so in the same order on every machine.
UStaticMeshComponent* AVNPathway::AddHazardMesh(USceneComponent* Parent, const std::string& Name, const FLinearColor& Colour)
{
    UStaticMeshComponent* Mesh = NewObject<UStaticMeshComponent>(this, nullptr, Name);
    Mesh->SetNetAddressable();
    Mesh->SetStaticMesh(BoxMesh);
    Mesh->SetupAttachment(Parent);
    // A pure query shape: the sweeps find what it touches, nothing collides with it.
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Mesh->bCastShadow = false;
    if (BoxMaterial)
    {
        UMaterialInstanceDynamic* Look = UMaterialInstanceDynamic::Create(BoxMaterial, Mesh);
        Look->SetVectorParameterValue("Color", Colour);
        Mesh->SetMaterial(0, Look);
    }
    return Mesh;
}

// Each blade hangs from a pivot at ceiling height, with its mesh centred half its length below.
// Rolling the pivot alone then swings the whole blade across the corridor.
void AVNPathway::BuildBlades(const FVNCorridorPiece& Piece)
{
    for (const FVNBladeLayout& Blade : Vorna::Corridor::PlanBlades(Piece, Plan.Params))
    {
        USceneComponent* Pivot = NewObject<USceneComponent>(this, nullptr, "BladePivot" + std::to_string(BladePivots.size()));
        Pivot->SetNetAddressable();
        Pivot->SetupAttachment(Origin);
        Pivot->SetRelativeLocation(FVector(Blade.Position, 0.0, BuiltHeight));
        Pivot->RegisterComponent();
        Parts.push_back(Pivot);
        // The tip stops 50 cm above the piece's end floor, unless the 100 cm minimum length takes
        // over. At height 400 over floor 0 the reach is 350, the mesh centre sits 175 below the
        // pivot and the tip at 50.
        const float Reach = std::max(BuiltHeight - Piece.FloorEnd - 50.0f, 100.0f);
        UStaticMeshComponent* Mesh = AddHazardMesh(Pivot, "Blade" + std::to_string(BladeMeshes.size()), BladeColour);
        Mesh->SetRelativeLocation(FVector(0.0, 0.0, -Reach / 2.0f));
        Mesh->SetRelativeScale3D(FVector(1.2, 0.15, Reach / 100.0f));
        Mesh->RegisterComponent();
        Parts.push_back(Mesh);
        // The three lists share one index, which MoveBladesAndBars relies on. Push to all of them
        // or none.
        BladePivots.push_back(Pivot);
        BladeMeshes.push_back(Mesh);
        BladeLayouts.push_back(Blade);
    }
}

// Unlike a blade, the bar is centred on its pivot, so a yaw turns both arms at once. Bar heights
// count from the piece's end floor.
void AVNPathway::BuildSpinBars(const FVNCorridorPiece& Piece)
{
    for (const FVNSpinBarLayout& Bar : Vorna::Corridor::PlanSpinBars(Piece, Plan.Params))
    {
        USceneComponent* Pivot = NewObject<USceneComponent>(this, nullptr, "SpinPivot" + std::to_string(SpinPivots.size()));
        Pivot->SetNetAddressable();
        Pivot->SetupAttachment(Origin);
        Pivot->SetRelativeLocation(FVector(Bar.Position, 0.0, Bar.Height + Piece.FloorEnd));
        Pivot->RegisterComponent();
        Parts.push_back(Pivot);
        UStaticMeshComponent* Mesh = AddHazardMesh(Pivot, "SpinBar" + std::to_string(SpinMeshes.size()),
            Bar.bLow ? LowBarColour : HighBarColour);
        // Lying straight across, the bar leaves 30 cm to each side wall: a width of 400 gives a
        // length of 340.
        Mesh->SetRelativeScale3D(FVector(0.25, (BuiltWidth - 60.0f) / 100.0f, 0.25));
        Mesh->RegisterComponent();
        Parts.push_back(Mesh);
        SpinPivots.push_back(Pivot);
        SpinMeshes.push_back(Mesh);
        SpinLayouts.push_back(Bar);
    }
}

void AVNPathway::BuildShaftLight(const FVNCorridorPiece& Piece)
{
    // Halfway along the shaft and 250 cm above the lower of its two floor levels, so the same sum
    // serves shafts going up and down.
    const FVector Where((Piece.Start + Piece.End) / 2.0f, 0.0, std::min(Piece.FloorStart, Piece.FloorEnd) + 250.0f);
    // The radius is one and a half times the piece's Extra, with Extra counted as at least 600:
    // 800 gives 1200 cm, and 300 gives 900.
    AddLight(PartName("ShaftLight"), Where, 2500.0f, std::max(Piece.Extra, 600.0f) * 1.5f, ShaftLightColour)
        ->SetCastShadows(false);
}

// Walks the pieces in plan order, so parts are made in the same order wherever the plan is the
// same. The state lists can be sized only after the walk, once the tiles and wave runs exist.
void AVNPathway::BuildHazards()
{
    for (const FVNCorridorPiece& Piece : Plan.Pieces)
    {
        switch (Piece.Module)
        {
        case EVNModule::SwingingBlades:
            BuildBlades(Piece);
            break;
        case EVNModule::SpinningBar:
            BuildSpinBars(Piece);
            break;
        case EVNModule::ShaftDown:
        case EVNModule::ShaftUp:
            BuildShaftLight(Piece);
            break;
        case EVNModule::PressurePlates:
            BuildGate(Piece);
            break;
        case EVNModule::CrumblingPath:
            BuildTiles(Piece);
            break;
        default:
            break;
        }
    }
    BuildWaveRuns();
    TileDown.assign(TileMeshes.size(), 0);
    if (HasAuthority())
    {
        // Only the authority sets up these times, one for each tile and wave run. ClearHazardLists
        // does not touch them, so a rebuild replaces them whole here.
        TileFallAt = std::vector<double>(TileMeshes.size(), -1.0);
        WaveStarts = std::vector<double>(WaveRuns.size(), -1.0);
    }
    const bool bMoving = !BladePivots.empty() || !GateWalls.empty() || !SpinPivots.empty() || !TileMeshes.empty() ||
                         !WaveRuns.empty();
    // The authority ticks even when nothing moves, because it still sweeps the fixed rift bars and
    // removes fallen creatures. Elsewhere a corridor without moving parts is not switched on here,
    // though BuildClouds may do it.
    if (bMoving || HasAuthority())
    {
        SetActorTickEnabled(true);
    }
    ApplyGates();
}

// Empties the lists but destroys no component. Lists that share an index have to be emptied
// together, and the names of blades and bars, numbered from list sizes, start again at 0.
void AVNPathway::ClearHazardLists()
{
    BladePivots.clear();
    BladeMeshes.clear();
    BladeLayouts.clear();
    SpinPivots.clear();
    SpinMeshes.clear();
    SpinLayouts.clear();
    TileLayouts.clear();
    TileMeshes.clear();
    TileDown.clear();
    GateWalls.clear();
    GateOpenLeft.clear();
    PlateLayouts.clear();
    PlateDiscs.clear();
    WaveRuns.clear();
    WaveMeshes.clear();
    WaveFronts.clear();
    LastHazardHit.clear();
}

// Uses the server's time as the game state reports it, so machines work out the same angles
// without being sent them. Until there is a game state the local world time stands in, and without
// a world the answer is 0.
double AVNPathway::HazardTime() const
{
    const UWorld* World = GetWorld();
    if (!World)
    {
        return 0.0;
    }
    const AGameStateBase* State = World->GetGameState();
    return State ? State->GetServerWorldTimeSeconds() : World->GetTimeSeconds();
}

namespace
{
// The corridor's hazard frame: motion, arming, sweeps and plates.
const FFrameStat HazardStat("Hazards");
} // namespace

// BuildHazards and BuildClouds can each switch this tick on, so the two cloud steps return at once
// when their kind of cloud was not built.
void AVNPathway::Tick(float DeltaSeconds)
{
    const FScopedFrameStat Scope(HazardStat);
    Super::Tick(DeltaSeconds);
    TickHazards(DeltaSeconds);
    TurnClouds(DeltaSeconds);
    OpenExitPortal();
}

void AVNPathway::TickHazards(float DeltaSeconds)
{
    const double Now = HazardTime();
    // Without authority a machine only shows what the clock says; arming, hits and plates are
    // decided below, on the authority.
    if (!HasAuthority())
    {
        MoveBladesAndBars(Now, nullptr);
        ShowTilesAndWaves(Now);
        return;
    }
    const std::vector<FVNCorridorPawn> Pawns = GatherPawns();
    // Nobody looks at a dedicated server's blades: only those a body is near, which its sweeps need, are turned.
    const bool bDrawn = GetNetMode() != ENetMode::DedicatedServer;
    // Has to come before the sweeps, which need the nearby blades and bars turned to this frame's
    // angle.
    MoveBladesAndBars(Now, bDrawn ? nullptr : &Pawns);
    ShowTilesAndWaves(Now);
    ArmTilesAndWaves(Now, Pawns);
    RemoveFallenCreatures();
    // Only characters take hits: with none near, no sweep can find one.
    if (!Pawns.empty())
    {
        SweepBlades(Now, Pawns);
        SweepSpinBars(Now, Pawns);
        SweepRiftBars(Now, Pawns);
    }
    // Stands outside the test above, so plates are stepped with an empty list too.
    PressPlates(DeltaSeconds, Pawns);
}

// A null OnlyNear turns everything; otherwise only parts with a pawn within reach along the
// corridor are turned. Angles come from Now and not from the last angle, so a blade skipped for a
// while is right again the moment it is next turned.
void AVNPathway::MoveBladesAndBars(double Now, const std::vector<FVNCorridorPawn>* OnlyNear)
{
    // A blade or bar reaches at most this far along the corridor from its pivot.
    const double Reach = static_cast<double>(BuiltWidth);
    const auto Wanted = [&](const USceneComponent* Pivot, float X) {
        return Pivot && (!OnlyNear || Vorna::Hazard::AnyPawnAlong(*OnlyNear, X, Reach));
    };
    for (size_t Index = 0; Index < BladePivots.size() && Index < BladeLayouts.size(); ++Index)
    {
        if (Wanted(BladePivots[Index], BladeLayouts[Index].Position))
        {
            BladePivots[Index]->SetRelativeRotation(FRotator(0.0, 0.0, Vorna::Corridor::BladeAngle(BladeLayouts[Index], Now)));
        }
    }
    for (size_t Index = 0; Index < SpinPivots.size() && Index < SpinLayouts.size(); ++Index)
    {
        if (Wanted(SpinPivots[Index], SpinLayouts[Index].Position))
        {
            SpinPivots[Index]->SetRelativeRotation(FRotator(0.0, Vorna::Corridor::SpinBarAngle(SpinLayouts[Index], Now), 0.0));
        }
    }
}

// Writes a transform only when it has changed by more than a small tolerance, so a resting part
// costs two comparisons. The comparison is with the value last set, so slow movement adds up until
// it is applied and is not lost.
void AVNPathway::MovePart(USceneComponent* Part, const FVector& Location, const FVector& Scale)
{
    if (!Part)
    {
        return;
    }
    if (Differs(Part->GetRelativeLocation(), Location, 0.01))
    {
        Part->SetRelativeLocation(Location);
    }
    if (Differs(Part->GetRelativeScale3D(), Scale, 0.0001))
    {
        Part->SetRelativeScale3D(Scale);
    }
}

// Without a root component the world point comes back unchanged.
FVector AVNPathway::ToLocal(const FVector& WorldPoint) const
{
    const USceneComponent* Root = GetRootComponent();
    return Root ? Root->GetComponentTransform().InverseTransformPosition(WorldPoint) : WorldPoint;
}

// Returns the characters in or near this corridor, with their places in both world and corridor
// frames. TickHazards gathers them once a frame and shares the list among its steps. The result is
// empty without a roster or a root.
std::vector<FVNCorridorPawn> AVNPathway::GatherPawns() const
{
    std::vector<FVNCorridorPawn> Pawns;
    const UVNCharacterRoster* Roster = UVNCharacterRoster::Of(GetWorld());
    const USceneComponent* Root = GetRootComponent();
    if (!Roster || !Root)
    {
        return Pawns;
    }
    // Wider than the inside test of the tiles and waves, so that a body leaning in still counts.
    const double Margin = 500.0;
    // For a width of 400, IsInside accepts up to 400 sideways while this box reaches 900.
    const FBox Near(FVector(-Margin, -(BuiltWidth + Margin), PitBottom() - 200.0 - Margin),
        FVector(BuiltLength + Margin, BuiltWidth + Margin, BuiltHeight + 200.0 + Margin));
    // Most characters are in other corridors: a world box around the near box turns them away
    // before the exact test in the corridor's frame, and the roster offers only those of this lane.
    const FBox Around = Vorna::Hazard::WorldBoundsOf(Root->GetComponentTransform(), Near);
    std::vector<FVNRosterEntry> Candidates;
    Roster->FindAround(Around, Candidates);
    // The candidates lie apart in memory: all their places and sizes are asked for before the first is read.
    for (const FVNRosterEntry& Entry : Candidates)
    {
        if (Entry.Capsule)
        {
            Entry.Capsule->PrefetchPlaceAndSize();
        }
    }
    const FTransform Frame = Root->GetComponentTransform();
    Pawns.reserve(Candidates.size());
    for (const FVNRosterEntry& Entry : Candidates)
    {
        ACharacter* Character = Entry.Character;
        const FVector Where = Entry.Capsule ? Entry.Capsule->GetComponentLocation() : Character->GetActorLocation();
        if (!Around.IsInsideOrOn(Where))
        {
            continue;
        }
        const FVector Local = Frame.InverseTransformPosition(Where);
        // The box is symmetric across the corridor, so one comparison with the absolute Y covers
        // both sides.
        const bool bNear = std::fabs(Local.Y) < Near.Max.Y && Local.Z > Near.Min.Z && Local.Z < Near.Max.Z &&
                           Local.X > Near.Min.X && Local.X < Near.Max.X;
        if (!bNear)
        {
            continue;
        }
        const UCapsuleComponent* Capsule = Entry.Capsule ? Entry.Capsule : Character->GetCapsuleComponent();
        const double Half = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0;
        const double Radius = Capsule ? Capsule->GetScaledCapsuleRadius() : 0.0;
        // The fourth value is the height of the feet. The fifth is a generous size: half height 88
        // and radius 34 give 222. Without a capsule the feet are taken at the centre and the size
        // is 100.
        Pawns.push_back({Character, Where, Local, Local.Z - Half, Half + Radius + 100.0, Entry.bPlayer});
    }
    return Pawns;
}

float AVNPathway::PitBottom() const
{
    return Vorna::Corridor::BaseLevel(Plan.Params);
}

// Does not look at X, so callers must check the place along the corridor themselves. Sideways it
// allows the full width from the centre line: at width 400 the walls stand at 200 but the test
// passes up to 400.
bool AVNPathway::IsInside(const FVector& Local) const
{
    return std::fabs(Local.Y) < BuiltWidth && Local.Z > PitBottom() - 200.0f && Local.Z < BuiltHeight + 200.0f;
}

// Gives a world position. A bad index or an empty entry yields the actor's own location, so the
// caller cannot tell failure from the result.
FVector AVNPathway::SpinPivotPoint(int32 Index) const
{
    const bool bValid = Index >= 0 && Index < static_cast<int32>(SpinPivots.size()) && SpinPivots[Index];
    return bValid ? SpinPivots[Index]->GetComponentLocation() : GetActorLocation();
}
