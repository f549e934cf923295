// The corridor's state-machine hazards: crumbling tiles that fall a moment after they
// are stepped on and come back, pressure plates that hold their gate open, and
// collapse waves that sweep a chase section once a player has entered it. The server
// writes TileFallAt, OpenGates and WaveStarts; every machine shows them from the clock.
#include "Vorna/Travel/VNPathway.h"

#include "VNCorridorPawns.h"

#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/Hazards/VNHazardRules.h"
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"

#include "Movement/Character.h"
#include "Physics/CapsuleComponent.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMeshComponent.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
const FLinearColor TileColour(0.32f, 0.27f, 0.22f, 1.0f);
const FLinearColor GateColour(0.45f, 0.2f, 0.8f, 1.0f);
const FLinearColor PlateColour(0.2f, 0.9f, 0.4f, 1.0f);
const FLinearColor WaveBodyColour(0.004f, 0.0f, 0.01f, 1.0f);
const FLinearColor WaveFrontColour(0.35f, 0.05f, 0.6f, 1.0f);

// Sight and collision change together, so a fallen tile lets pawns drop and an open gate lets them
// through.
void ShowSolid(UStaticMeshComponent* Box, bool bSolid)
{
    Box->SetHiddenInGame(!bSolid, true);
    Box->SetCollisionEnabled(bSolid ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
}

// Works only once the box's first material is a dynamic instance; any other material is left as it
// is.
void SetGlow(UStaticMeshComponent* Box, float Glow)
{
    if (UMaterialInstanceDynamic* Look = Cast<UMaterialInstanceDynamic>(Box->GetMaterial(0)))
    {
        Look->SetScalarParameterValue("Glow", Glow);
    }
}
} // namespace

// Adds one record and one mesh per tile in the same order. That shared index also finds the tile
// in TileFallAt and TileDown, so neither list may be reordered alone.
void AVNPathway::BuildTiles(const FVNCorridorPiece& Piece)
{
    for (const FVNTileLayout& Tile : Vorna::Corridor::PlanCrumbleTiles(Piece, Plan.Params))
    {
        TileLayouts.push_back({Tile.Start, Tile.End, Piece.FloorStart, Tile.FallDelay});
        // The box is 60 cm thick and centred 30 below the floor, which puts its top level with the
        // floor. The 8 cm taken off its length leaves a gap between neighbours.
        const FVector Centre((Tile.Start + Tile.End) / 2.0f, 0.0, Piece.FloorStart - 30.0f);
        TileMeshes.push_back(AddPiece(Centre, FVector(Tile.End - Tile.Start - 8.0f, BuiltWidth - 10.0f, 60.0), TileColour,
            FRotator(0.0, 0.0, 0.0), true));
    }
}

// Builds one wall and its two plates. The plates store the wall's index in GateWalls, which is
// also its place in GateOpenLeft and its bit in OpenGates.
void AVNPathway::BuildGate(const FVNCorridorPiece& Piece)
{
    const FVNPlateLayout Layout = Vorna::Corridor::PlanPlates(Piece);
    const float Floor = Piece.FloorEnd;
    const float EdgeGlow = GetDefault<UVNGenerationSettings>()->EdgeGlow;
    // The wall fills the space from the floor to the ceiling: with a height of 600 and a floor at
    // 100 it is 500 tall, centred at 350.
    UStaticMeshComponent* Wall = AddPiece(FVector(Layout.Gate, 0.0, Floor + (BuiltHeight - Floor) / 2.0f),
        FVector(50.0, BuiltWidth, BuiltHeight - Floor), GateColour, FRotator(0.0, 0.0, 0.0), false);
    SetGlow(Wall, EdgeGlow * 0.15f);
    const int32 Gate = static_cast<int32>(GateWalls.size());
    GateWalls.push_back(Wall);
    GateOpenLeft.push_back(0.0f);
    for (const float X : {Layout.FirstPlate, Layout.SecondPlate})
    {
        PlateLayouts.push_back({X, Floor, Gate});
        UStaticMeshComponent* Disc = AddPiece(FVector(X, 0.0, Floor + 2.0f), FVector(200.0, 200.0, 4.0), PlateColour,
            FRotator(0.0, 0.0, 0.0), false);
        // The disc is only a sign: PressPlates works from pawn positions, and a solid disc would
        // be a small step in the way.
        Disc->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        PlateDiscs.push_back(Disc);
    }
}

// Makes a hidden body and front for every section whose recipe has a chase wave. They start as
// thin slabs at the section's start, and ShowTilesAndWaves stretches and moves them later.
void AVNPathway::BuildWaveRuns()
{
    const UVNGenerationSettings* Settings = GetDefault<UVNGenerationSettings>();
    if (!Settings->bCollapseWave)
    {
        return;
    }
    // The recipes come from the plan's own parameters, the list its section indices are checked
    // against here.
    const std::vector<FVNCorridorRecipe>& Recipes = Plan.Params.Recipes;
    for (const FVNCorridorSection& Section : Plan.Sections)
    {
        if (Section.Recipe < 0 || Section.Recipe >= static_cast<int32>(Recipes.size()) || !Recipes[Section.Recipe].bChaseWave)
        {
            continue;
        }
        WaveRuns.push_back({Section.Start, Section.End});
        const FVector Centre(Section.Start, 0.0, BuiltHeight / 2.0f);
        UStaticMeshComponent* Body = AddPiece(Centre, FVector(10.0, BuiltWidth, BuiltHeight), WaveBodyColour, FRotator(0.0, 0.0, 0.0), true);
        UStaticMeshComponent* Front = AddPiece(Centre, FVector(20.0, BuiltWidth, BuiltHeight), WaveFrontColour, FRotator(0.0, 0.0, 0.0), true);
        SetGlow(Front, Settings->EdgeGlow);
        for (UStaticMeshComponent* Box : {Body, Front})
        {
            // Waves never push or block: IsCaughtByWave works out who is caught from the clock.
            Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
            Box->bCastShadow = false;
            Box->SetHiddenInGame(true, true);
        }
        WaveMeshes.push_back(Body);
        WaveFronts.push_back(Front);
    }
}

// Read from the fall time and the hazard clock, not from the mesh. An index with no entry in
// TileFallAt counts as a tile that is up.
bool AVNPathway::IsTileDown(int32 Index) const
{
    if (Index < 0 || Index >= static_cast<int32>(TileFallAt.size()))
    {
        return false;
    }
    return Vorna::Hazard::IsTileDown(TileFallAt[Index], HazardTime(), GetDefault<UVNGenerationSettings>()->CrumbleBackSeconds);
}

// Where the front stands now, along the corridor. -1 stands for an unknown run or one with no
// entry in WaveStarts yet.
float AVNPathway::WaveFrontAt(int32 Run) const
{
    if (Run < 0 || Run >= static_cast<int32>(WaveRuns.size()) || Run >= static_cast<int32>(WaveStarts.size()))
    {
        return -1.0f;
    }
    const FWaveRun& Wave = WaveRuns[Run];
    return Vorna::Hazard::WaveFront(Wave.Start, Wave.End, WaveStarts[Run], HazardTime(), GetDefault<UVNGenerationSettings>()->WaveSpeed);
}

// Draws tiles and waves purely from the recorded times and Now, keeping no progress of its own, so
// a machine that learns of a time late still shows the right state.
void AVNPathway::ShowTilesAndWaves(double Now)
{
    const UVNGenerationSettings* Settings = GetDefault<UVNGenerationSettings>();
    for (size_t Index = 0; Index < TileMeshes.size() && Index < TileLayouts.size() && Index < TileDown.size(); ++Index)
    {
        UStaticMeshComponent* Tile = TileMeshes[Index];
        if (!Tile)
        {
            continue;
        }
        // A missing entry reads as -1, the value of a tile nobody has stepped on.
        const double FallAt = Index < TileFallAt.size() ? TileFallAt[Index] : -1.0;
        const bool bDown = Vorna::Hazard::IsTileDown(FallAt, Now, Settings->CrumbleBackSeconds);
        // TileDown remembers what was last shown, so visibility and collision are touched only
        // when the state flips.
        if (static_cast<uint8>(bDown) != TileDown[Index])
        {
            TileDown[Index] = bDown ? 1 : 0;
            ShowSolid(Tile, !bDown);
        }
        const FTileRecord& Record = TileLayouts[Index];
        // A tile that is up may tremble before it falls; the shake is added to its resting height,
        // so it returns there when the shake is 0.
        const double Shake = bDown ? 0.0 : Vorna::Hazard::TileShake(FallAt, Record.FallDelay, Now);
        MovePart(Tile, FVector((Record.Start + Record.End) / 2.0f, 0.0, Record.Floor - 30.0f + Shake), Tile->GetRelativeScale3D());
    }
    const float Bottom = PitBottom();
    for (size_t Run = 0; Run < WaveRuns.size() && Run < WaveMeshes.size() && Run < WaveFronts.size(); ++Run)
    {
        const FWaveRun& Wave = WaveRuns[Run];
        const double StartsAt = Run < WaveStarts.size() ? WaveStarts[Run] : -1.0;
        const float Front = Vorna::Hazard::WaveFront(Wave.Start, Wave.End, StartsAt, Now, Settings->WaveSpeed);
        // Stays hidden until the front is more than 1 cm past the section's start, which also
        // covers a wave not yet set off.
        const bool bShown = Front > Wave.Start + 1.0f;
        for (UStaticMeshComponent* Box : {WaveMeshes[Run], WaveFronts[Run]})
        {
            // Hidden equal to wanted-shown means the box is in the wrong state; otherwise nothing
            // is changed.
            if (Box && Box->IsHiddenInGame() == bShown)
            {
                Box->SetHiddenInGame(!bShown, true);
            }
        }
        if (!bShown)
        {
            continue;
        }
        // The body reaches from the section's start to the front: from 4000 to 5000 it is centred
        // at 4500 with a length scale of 10, as parts are 100 cm at scale 1. The front slab, 20 cm
        // thick, then covers 5000 to 5020.
        const float Length = std::max(Front - Wave.Start, 1.0f);
        const double MidZ = (BuiltHeight + Bottom) / 2.0f;
        const double Tall = (BuiltHeight - Bottom) / 100.0f;
        MovePart(WaveMeshes[Run], FVector(Wave.Start + Length / 2.0f, 0.0, MidZ), FVector(Length / 100.0f, BuiltWidth / 100.0f, Tall));
        MovePart(WaveFronts[Run], FVector(Front + 10.0f, 0.0, MidZ), FVector(0.2, BuiltWidth / 100.0f, Tall));
    }
}

// Writes the times the other methods read. Tiles answer to any pawn, creatures included, while
// waves answer to players only.
void AVNPathway::ArmTilesAndWaves(double Now, const std::vector<FVNCorridorPawn>& Pawns)
{
    const UVNGenerationSettings* Settings = GetDefault<UVNGenerationSettings>();
    for (size_t Index = 0; Index < TileFallAt.size(); ++Index)
    {
        // Returned tiles are cleared before the pawns are looked at, so a pawn standing on one
        // arms it again in the same call. A fall at 50 with 6 seconds to come back is cleared from
        // 56 on.
        if (TileFallAt[Index] >= 0.0 && Now >= TileFallAt[Index] + Settings->CrumbleBackSeconds)
        {
            TileFallAt.Edit()[Index] = -1.0;
        }
    }
    if (TileLayouts.empty() && WaveRuns.empty())
    {
        return;
    }
    for (const FVNCorridorPawn& Pawn : Pawns)
    {
        const FVector& Local = Pawn.Local;
        if (!IsInside(Local))
        {
            continue;
        }
        for (size_t Index = 0; Index < TileLayouts.size() && Index < TileFallAt.size(); ++Index)
        {
            const FTileRecord& Tile = TileLayouts[Index];
            // Feet may be 20 cm past either end, and from 30 below to 40 above the floor, so an
            // edge or a small hop still counts but a high jump does not.
            const bool bOnTile = Local.X >= Tile.Start - 20.0f && Local.X <= Tile.End + 20.0f && Pawn.Feet > Tile.Floor - 30.0f &&
                                 Pawn.Feet < Tile.Floor + 40.0f;
            // Only an unarmed tile takes a time, so further steps cannot put the fall off: stepped
            // on at 100 with a delay of 0.6, it falls at 100.6 whoever follows.
            if (TileFallAt[Index] < 0.0 && bOnTile)
            {
                TileFallAt.Edit()[Index] = Now + Tile.FallDelay;
            }
        }
        if (!Pawn.bPlayer)
        {
            continue;
        }
        for (size_t Run = 0; Run < WaveRuns.size() && Run < WaveStarts.size(); ++Run)
        {
            // A run starts once, by the first player at or beyond its start, and this method does
            // not reset it.
            if (WaveStarts[Run] < 0.0 && Local.X >= WaveRuns[Run].Start)
            {
                WaveStarts.Edit()[Run] = Now + Settings->WaveStartDelay;
                VN_LOG(LogVornaNet, Log, "%s: a collapse run's wave sets off in %.1f s", GetName().c_str(), Settings->WaveStartDelay);
            }
        }
    }
}

// Finds the gates whose plates carry a player, runs each gate's hold time down and writes
// OpenGates only when the set of open gates changes. Either plate of a pair is enough.
void AVNPathway::PressPlates(float DeltaSeconds, const std::vector<FVNCorridorPawn>& Pawns)
{
    if (GateWalls.empty())
    {
        return;
    }
    std::vector<uint8> Pressed(GateWalls.size(), 0);
    for (const FVNCorridorPawn& Pawn : Pawns)
    {
        if (!Pawn.bPlayer)
        {
            continue;
        }
        for (const FPlateRecord& Plate : PlateLayouts)
        {
            // A square of 110 cm each way around the plate's centre, a little more than the disc's
            // 100, with the feet near its floor.
            const bool bOn = std::fabs(Pawn.Local.X - Plate.X) < 110.0 && std::fabs(Pawn.Local.Y) < 110.0 &&
                             Pawn.Feet > Plate.Floor - 30.0f && Pawn.Feet < Plate.Floor + 60.0f;
            if (bOn && Plate.Gate >= 0 && Plate.Gate < static_cast<int32>(Pressed.size()))
            {
                Pressed[Plate.Gate] = 1;
            }
        }
    }
    const float Hold = GetDefault<UVNGenerationSettings>()->PlateHoldSeconds;
    int32 Mask = 0;
    for (size_t Gate = 0; Gate < GateOpenLeft.size() && Gate < Pressed.size(); ++Gate)
    {
        // A pressed plate refills the time in full. The extra 0.01 keeps the gate open while
        // pressed even with a hold of 0. With a hold of 3 it closes about 3 seconds after the last
        // player steps off.
        GateOpenLeft[Gate] = Pressed[Gate] ? Hold + 0.01f : std::max(GateOpenLeft[Gate] - DeltaSeconds, 0.0f);
        if (GateOpenLeft[Gate] > 0.0f && static_cast<int32>(Gate) < Vorna::Hazard::GateBits)
        {
            // Each gate has one bit: gates 0 and 2 open give 1 + 4 = 5. The bound keeps the shift
            // within the mask.
            Mask |= static_cast<int32>(1u << Gate);
        }
    }
    if (Mask != OpenGates)
    {
        OpenGates = Mask;
        // Called directly here because OnRep_OpenGates serves the machines that receive the mask.
        ApplyGates();
    }
}

// Brings walls and plates in line with OpenGates. It sets every part from the mask, so calling it
// again with the same mask changes nothing.
void AVNPathway::ApplyGates()
{
    for (size_t Gate = 0; Gate < GateWalls.size(); ++Gate)
    {
        if (GateWalls[Gate])
        {
            ShowSolid(GateWalls[Gate], !Vorna::Hazard::IsGateOpen(OpenGates, static_cast<int32>(Gate)));
        }
    }
    const float EdgeGlow = GetDefault<UVNGenerationSettings>()->EdgeGlow;
    for (size_t Plate = 0; Plate < PlateDiscs.size() && Plate < PlateLayouts.size(); ++Plate)
    {
        if (PlateDiscs[Plate])
        {
            const bool bLit = Vorna::Hazard::IsGateOpen(OpenGates, PlateLayouts[Plate].Gate);
            SetGlow(PlateDiscs[Plate], bLit ? EdgeGlow : EdgeGlow * 0.1f);
        }
    }
}

// True between a section's start and its wave's front, so whoever the front has passed stays
// caught until leaving that stretch.
bool AVNPathway::IsCaughtByWave(const ACharacter* Character) const
{
    if (!Character || WaveRuns.empty())
    {
        return false;
    }
    const FVector Local = ToLocal(Character->GetActorLocation());
    // The bounds are wider than the corridor, a full width to each side of the centre line and 200
    // cm below and above, so someone at a wall or down in a pit is still caught.
    const bool bInside = std::fabs(Local.Y) <= BuiltWidth && Local.Z >= PitBottom() - 200.0f && Local.Z <= BuiltHeight + 200.0f;
    if (!bInside)
    {
        return false;
    }
    for (size_t Run = 0; Run < WaveRuns.size(); ++Run)
    {
        const float Front = WaveFrontAt(static_cast<int32>(Run));
        // The first test leaves out waves that have not moved past their start, for which the
        // range would be empty or a single point.
        if (Front > WaveRuns[Run].Start && Local.X >= WaveRuns[Run].Start && Local.X <= Front)
        {
            return true;
        }
    }
    return false;
}

void AVNPathway::OnRep_OpenGates()
{
    VN_LOG(LogVornaNet, Log, "%s: pressure gates open now: %d", GetName().c_str(), OpenGates.Get());
    ApplyGates();
}

// Only logs: ShowTilesAndWaves reads WaveStarts itself, so there is nothing to apply here.
void AVNPathway::OnRep_WaveStarts()
{
    const double Now = HazardTime();
    for (size_t Run = 0; Run < WaveStarts.size(); ++Run)
    {
        if (WaveStarts[Run] >= 0.0)
        {
            VN_LOG(LogVornaNet, Log, "%s: collapse run %d: the wave sets off at %.1f (now %.1f)", GetName().c_str(),
                   static_cast<int32>(Run), WaveStarts[Run], Now);
        }
    }
}

// The middle of the tile's top in the world, whether the tile is up or down. An unknown index
// gives the corridor's location, so callers cannot tell a bad index from the result.
FVector AVNPathway::TileCentre(int32 Index) const
{
    if (Index < 0 || Index >= static_cast<int32>(TileLayouts.size()))
    {
        return GetActorLocation();
    }
    const FTileRecord& Tile = TileLayouts[Index];
    return GetActorTransform().TransformPosition(FVector((Tile.Start + Tile.End) / 2.0f, 0.0, Tile.Floor));
}

FVector AVNPathway::PlateCentre(int32 Index) const
{
    if (Index < 0 || Index >= static_cast<int32>(PlateLayouts.size()))
    {
        return GetActorLocation();
    }
    return GetActorTransform().TransformPosition(FVector(PlateLayouts[Index].X, 0.0, PlateLayouts[Index].Floor));
}
