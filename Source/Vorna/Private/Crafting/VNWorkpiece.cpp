/*
 * Carries one bar through the forge: its thickness grid, heat, burn and place, and the two meshes
 * that show it. The authority steps heat and burning, packs the grid into rows for the network and
 * decides when the bar is scrap; the other machines unpack the rows that arrive and rebuild their
 * meshes from them. Each frame the bar is placed first, because the floating copy is worked out
 * from the placed mesh. RebuildBarMesh also measures the half height that placing and rolling rest
 * on, so it has to follow each change of the grid.
 */
#include "Vorna/Crafting/VNWorkpiece.h"

#include "Vorna/Crafting/BarGrid/VNBarHeat.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Framework/Pawn.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/ProceduralMeshComponent.h"
#include "Net/NetReplication.h"
#include "World/SceneComponent.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Log.h"
#include "Core/MathUtil.h"
#include "Core/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <random>

VN_IMPLEMENT_CLASS(AVNWorkpiece,
    VN_FIELD(GrindLayout),
    VN_FIELD(bGrindLayout),
    VN_FIELD(Grid),
    VN_FIELD(Pose),
    VN_FIELD(Heat),
    VN_FIELD(PatternIndex),
    VN_FIELD(MaterialIndex),
    VN_FIELD(Spot),
    VN_FIELD(bQuenched),
    VN_FIELD(Hardness),
    VN_FIELD(Cracks),
    VN_FIELD(Burn),
    VN_FIELD(QuenchedShape),
    VN_FIELD(bScrap))
VN_REPLICATION(AVNWorkpiece,
    VN_REP(Grid).Notify(&ThisClass::OnRep_Bar),
    VN_REP(Pose),
    VN_REP(Heat),
    VN_REP(PatternIndex),
    VN_REP(MaterialIndex),
    VN_REP(Spot),
    VN_REP(bQuenched),
    VN_REP(Hardness),
    VN_REP(Cracks),
    VN_REP(Burn),
    VN_REP(bScrap),
    VN_REP(QuenchedShape),
    VN_REP(GrindLayout).Notify(&ThisClass::OnRep_GrindLayout),
    VN_REP(bGrindLayout),
    VN_REP(Smithy))

namespace
{
// The packed rows hold whole micrometres in 16 bits.
constexpr float MaxPackedThickness = 65535.0f * 0.000001f;
// The bar rides this far ahead of, to the right of and above its smith's root, cm.
const FVector InHandOffset(45.0, 22.0, 10.0);

// Null for a negative or too large index. The pointer leads into the settings' own rows, so use it
// at once rather than keep it.
template <class T>
const T* RowAt(const std::vector<T>& Rows, int32 Index)
{
    return Index >= 0 && Index < static_cast<int32>(Rows.size()) ? &Rows[static_cast<size_t>(Index)] : nullptr;
}
} // namespace

AVNWorkpiece::AVNWorkpiece()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    Mesh = CreateDefaultSubobject<UProceduralMeshComponent>("Bar");
    Mesh->SetupAttachment(GetRootComponent());
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    // Only the smithy's floating lights reach it; hidden until its smith works the bar.
    FloatMesh = CreateDefaultSubobject<UProceduralMeshComponent>("FloatingBar");
    FloatMesh->SetupAttachment(GetRootComponent());
    FloatMesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    FloatMesh->SetLightingChannels(false, true, false);
    FloatMesh->SetVisibility(false, true);
    MakeVeil();
    CreateGhostComponents();
    bReplicates = true;
    // Every machine places the bar itself each frame.
    bReplicateMovement = false;
    bCanEverTick = true;
}

const FVNForgePattern* AVNWorkpiece::GetPattern() const
{
    return RowAt(GetDefault<UVNForgingSettings>()->Patterns, PatternIndex);
}

const FVNForgeMaterial* AVNWorkpiece::GetMaterial() const
{
    return RowAt(GetDefault<UVNForgingSettings>()->Materials, MaterialIndex);
}

// Along and Across are in metres, Up is in cm, and Across is negated for the mesh: (0.1, 0.02,
// 0.5) becomes (10, -2, 0.5) before the transform.
FVector AVNWorkpiece::BarPointToWorld(double Along, double Across, double Up) const
{
    const FVector Local(Along * 100.0, -Across * 100.0, Up);
    // On the copy this machine shows while it floats, so marks land where the bar is seen.
    const UProceduralMeshComponent* Shown = FloatMesh && FloatMesh->IsVisible() && IsFloating() ? FloatMesh : Mesh;
    return Shown ? Shown->GetComponentTransform().TransformPosition(Local) : GetActorTransform().TransformPosition(Local);
}

// Sets up a fresh bar at room heat. An index without a pattern leaves the grid as it was, and only
// the authority publishes rows or judges scrap. A bar that starts as scrap is flagged without a
// message, unlike in CheckScrap.
void AVNWorkpiece::StartBar(int32 InPatternIndex, int32 InMaterialIndex, AVNSmithy* AtSmithy)
{
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    PatternIndex = InPatternIndex;
    MaterialIndex = InMaterialIndex;
    Smithy = AtSmithy;
    Heat = Settings.RoomHeat;
    // Each bar its own wobble and cracks; nothing shared between bars or worlds.
    Stream.Initialize(static_cast<int32>(std::random_device()() & 0x7FFFFFFF));
    if (const FVNForgePattern* Pattern = GetPattern())
    {
        Grid = MakeStockBar(*Pattern, Settings);
        // Strain runs cell for cell beside the thickness, so both must have the same length.
        Strain.assign(Grid->Thickness.size(), 0.0f);
        // Has to come before PublishRows, since the packed rows can't hold more than 65.535 mm.
        ClampToPackedRange();
    }
    if (HasAuthority())
    {
        PublishRows();
        if (const FVNForgePattern* Pattern = GetPattern(); Pattern && !bScrap && Grid->IsScrap(*Pattern))
        {
            bScrap = true;
        }
    }
    RebuildBarMesh();
}

// Cuts cells back to what 16 bits of micrometres can carry. Cells are counted first, so there is
// one log line and one message however many were cut.
void AVNWorkpiece::ClampToPackedRange()
{
    int32 Clamped = 0;
    for (float& Cell : Grid.Edit().Thickness)
    {
        if (Cell > MaxPackedThickness)
        {
            Cell = MaxPackedThickness;
            ++Clamped;
        }
    }
    if (Clamped > 0)
    {
        VN_LOG(LogVornaForge, Warning, "The stock bar was thicker than %.3f mm in %d cells: held to it (check the stock settings)",
               MaxPackedThickness * 1000.0f, Clamped);
        TellOwner("This stock is too thick for the forge: it was trimmed to 65 mm", 4.0f);
    }
}

void AVNWorkpiece::SetSpot(EVNWorkSpot NewSpot)
{
    Spot = NewSpot;
    // Placed at once, so the bar isn't left at its old spot until the next Tick.
    PlaceAtSpot();
}

// When PackRows returns false the rows stay pending and Tick tries again on the authority. An
// unusable grid leaves nothing pending.
void AVNWorkpiece::PublishRows()
{
    bRowsPending = Grid->IsUsable() && !Grid.Edit().PackRows();
}

void AVNWorkpiece::CheckScrap()
{
    // Other machines only refresh their view here; the scrap flag and the rows reach them by
    // replication.
    if (!HasAuthority())
    {
        RebuildBarMesh();
        return;
    }
    PublishRows();
    const FVNForgePattern* Pattern = GetPattern();
    // Once set, the flag is not cleared here, so the message is shown at most once per bar.
    if (Pattern && !bScrap && Grid->IsScrap(*Pattern))
    {
        bScrap = true;
        TellOwner("Too little metal left: it's scrap now. Take it to the workbench to melt it down.", 6.0f);
    }
    RebuildBarMesh();
}

void AVNWorkpiece::OnRep_Bar()
{
    // A failed unpack is remembered in bRowsStale, and the mesh is still rebuilt from whatever the
    // grid holds.
    bRowsStale = !Grid.Edit().UnpackRows();
    // Strain isn't replicated, so it is only fitted to the new cell count, with zeros in any added
    // cells.
    if (Strain.size() != Grid->Thickness.size())
    {
        Strain.resize(Grid->Thickness.size(), 0.0f);
    }
    RebuildBarMesh();
}

void AVNWorkpiece::OnRep_GrindLayout()
{
    RebuildBarMesh();
    // The tube follows the new layout on the next frame.
    OutlineKey = FOutlineKey();
}

void AVNWorkpiece::RebuildBarMesh()
{
    // A grid whose cell count doesn't match its size would be read out of bounds, so the last mesh
    // stays.
    if (Grid->Along < 1 || Grid->Across < 1 || Grid->Thickness.size() != static_cast<size_t>(Grid->CellCount()))
    {
        return;
    }
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    float Thickest = 0.0f;
    for (float Cell : Grid->Thickness)
    {
        Thickest = std::max(Thickest, Cell);
    }
    // Thickness is in metres and this is half of it in cm, hence 50: a 12 mm bar gives 0.6. A
    // dedicated server needs it too, to place the bar.
    BarHalfHeight = Thickest * 50.0f;
    // Noted before the early returns below; otherwise Tick would find a difference every frame and
    // rebuild again and again.
    BuiltSmoothing = Settings.SurfaceSmoothing;
    BuiltRounding = Settings.EdgeRounding;
    // Nobody looks at a dedicated server's bar.
    if (GetWorld() && GetWorld()->GetNetMode() == ENetMode::DedicatedServer)
    {
        return;
    }
    FVNOutlineTint Outline;
    if (bGrindLayout)
    {
        Outline = {GetPattern(), GrindLayout->X, GrindLayout->Y};
    }
    if (!MeshBuilder.Build(Grid, Settings, Outline, Built))
    {
        return;
    }
    std::string Error;
    // Both meshes get the same section, so the copy always has the bar's shape. If the first is
    // refused the second isn't tried.
    if (!Mesh->CreateMeshSection(0, Built.Vertices, Built.Triangles, Built.Normals, Built.Colours, Error) ||
        !FloatMesh->CreateMeshSection(0, Built.Vertices, Built.Triangles, Built.Normals, Built.Colours, Error))
    {
        VN_LOG(LogVornaForge, Warning, "The bar's mesh was refused: %s", Error.c_str());
    }
    if (!Tint)
    {
        MakeTint();
    }
}

void AVNWorkpiece::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    PlaceAtSpot();
    UpdateFloating();
    const FVNForgeMaterial* Metal = GetMaterial();
    // Without a material row there is no heat to step or show, so the bar is only placed.
    if (!Metal)
    {
        return;
    }
    if (HasAuthority())
    {
        if (bRowsPending)
        {
            PublishRows();
        }
        StepHeatAndBurn(DeltaSeconds, *Metal);
    }
    ApplyHeatLook(*Metal);
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    // Catches changes to the two surface settings during play; changes to the metal rebuild the
    // mesh through their own calls.
    if (Settings.SurfaceSmoothing != BuiltSmoothing || Settings.EdgeRounding != BuiltRounding)
    {
        RebuildBarMesh();
    }
    UpdateGhost();
}

void AVNWorkpiece::StepHeatAndBurn(float DeltaSeconds, const FVNForgeMaterial& Metal)
{
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    const AVNSmithy* At = Smithy.Get();
    // At a practice smithy the bar is held at its ideal heat and can't burn, until it is quenched.
    if (At && At->bPractice && !bQuenched)
    {
        Heat = Metal.IdealHeat;
        return;
    }
    // Null unless the bar lies in the furnace of a known smithy, so StepHeat gets a furnace only
    // there.
    const FVNFurnaceTier* Furnace = (Spot == EVNWorkSpot::Furnace && At) ? Settings.GetFurnaceTier(At->FurnaceTier) : nullptr;
    Heat = StepHeat(Heat, DeltaSeconds, Metal, Furnace, Settings.RoomHeat);
    if (Heat > Metal.BurnHeat)
    {
        // Burn only grows here and stops at 1. At BurnPerSecond 0.1, ten seconds above the burn
        // heat ruin an untouched bar.
        Burn = std::min(1.0f, Burn + DeltaSeconds * Settings.BurnPerSecond);
        if (!bBurnWarned)
        {
            // One warning per bar: the flag isn't cleared when the bar cools.
            bBurnWarned = true;
            TellOwner("The " + VNString::ToLower(Metal.Name) + " is burning! Take it out", 5.0f);
        }
    }
}

void AVNWorkpiece::PlaceAtSpot()
{
    AActor* Smith = GetOwner();
    if (Spot == EVNWorkSpot::Hand)
    {
        if (Smith)
        {
            // The offset goes on the left, so it turns with the smith. Without an owner the bar
            // stays where it is.
            SetActorTransform(FTransform(InHandOffset) * Smith->GetActorTransform());
        }
        return;
    }
    AVNSmithy* At = Smithy.Get();
    // Without a smithy of its own the bar uses the nearest one, looked up again at each call and
    // not stored.
    if (!At && GetWorld())
    {
        At = FindSmithyNearest(GetWorld(), Smith ? Smith->GetActorLocation() : GetActorLocation());
    }
    if (!At)
    {
        return;
    }
    // Worked on its spot: on the anvil, or at the wheel before the quench with the floating piece.
    const bool bPosedAtWheel = Spot == EVNWorkSpot::Grinder && !bQuenched && GetDefault<UVNForgingSettings>()->bFloatingPiece;
    if (Spot == EVNWorkSpot::Anvil || bPosedAtWheel)
    {
        const APawn* Pawn = Cast<APawn>(Smith);
        const UVNSmithComponent* Local = Pawn && Pawn->IsLocallyControlled() ? Pawn->FindComponentByClass<UVNSmithComponent>() : nullptr;
        // The smith's own machine uses the pose being steered, so the bar follows the hand without
        // waiting for the network. Everyone else uses the replicated pose.
        const FVNBarPose& Shown = Local ? Local->Steered().LocalPose : Pose.Get();
        // At yaw 0 the bar lies along the spot's y axis. Its centre is raised by the half height
        // plus 0.05 cm, so its underside rests just above the surface.
        const FTransform PoseFrame(FRotator(0.0, Shown.Yaw + 90.0, 0.0), FVector(Shown.X, Shown.Y, BarHalfHeight + 0.05));
        const float Roll = Local ? Local->Steered().RollAngle : (Shown.bOnEdge ? (Shown.bOtherEdge ? -90.0f : 90.0f) : 0.0f);
        // Read from left to right: the bar rolls about its own length, then takes its pose, then
        // goes to the station.
        SetActorTransform(RollFrame(Roll) * PoseFrame * At->SpotTransform(bPosedAtWheel ? EVNStation::Grinder : EVNStation::Anvil));
        return;
    }
    // Whatever gets this far and isn't in the furnace rests at the grinder, including a quenched
    // bar at the wheel.
    SetActorTransform(At->RestTransform(Spot == EVNWorkSpot::Furnace ? EVNStation::Furnace : EVNStation::Grinder));
}

FTransform AVNWorkpiece::RollFrame(float Roll) const
{
    // Written as a negated test so that a roll that isn't a number also counts as none.
    if (!(std::abs(Roll) > 1e-8f))
    {
        return FTransform::Identity;
    }
    // Lifted until the edge rests where the face lay: the metal's widest reach across, cm.
    const float MinThickness = GetDefault<UVNForgingSettings>()->MinThickness;
    const FVNMetalSpan Span = Grid->FindMetalSpan(MinThickness);
    double Reach = 0.0;
    // Reach depends only on the row, so the first cell with metal settles it and the rest of that
    // row is skipped. Without metal it stays 0.
    for (int32 J = 0; Span.bAny && J < Grid->Across; ++J)
    {
        for (int32 I = Span.First; I <= Span.Last; ++I)
        {
            if (Grid->HasMetal(I, J, MinThickness))
            {
                Reach = std::max(Reach, std::abs(Grid->CellY(J)) * 100.0);
                break;
            }
        }
    }
    const double Tilt = FMath::DegreesToRadians(std::abs(static_cast<double>(Roll)));
    const double Half = BarHalfHeight;
    // With half height 0.6 and reach 2, a roll of 90 lifts the bar by 2 - 0.6 = 1.4. PlaceAtSpot
    // adds the 0.6 again, so the centre ends 2 cm up and the edge touches where the face lay.
    return FTransform(FRotator(0.0, 0.0, Roll), FVector(0.0, 0.0, Half * std::cos(Tilt) + Reach * std::sin(Tilt) - Half));
}

// A bar without an owner, or whose owner has no smith component, drops the message silently.
void AVNWorkpiece::TellOwner(const std::string& Text, float Seconds) const
{
    if (const AActor* Smith = GetOwner())
    {
        if (const UVNSmithComponent* SmithComp = Smith->FindComponentByClass<UVNSmithComponent>())
        {
            SmithComp->ShowToOwner(Text, Seconds);
        }
    }
}
