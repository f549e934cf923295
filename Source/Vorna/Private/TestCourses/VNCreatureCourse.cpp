// The creature course: its pens, the creatures in them on the server, and who
// wakes them. Positions are in the course's frame: the aisle runs along +X at
// Y = 0, the pens' plates lie on its +Y side.
#include "Vorna/TestCourses/VNCreatureCourse.h"

#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNCreatureSettings.h"

#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

#include <string>

VN_IMPLEMENT_CLASS(AVNCreatureCourse)

namespace
{
const FColor TitleBlue(120, 220, 255, 255);
const FColor White(255, 255, 255, 255);
const FColor Yellow(255, 255, 0, 255);
const FLinearColor Kerb(0.3f, 0.36f, 0.45f, 1.0f);
constexpr float SignYaw = 270.0f;
constexpr double KerbHeight = 80.0;

// For an elite the line about being an elite replaces the one about its attack. The empty text at
// the end is for an attack value that has no case.
const char* HowItFights(const FVNCreatureKind& Kind, bool bElite)
{
    if (bElite)
    {
        return "an elite: bigger, stronger, glowing";
    }
    switch (Kind.Attack)
    {
    case EVNCreatureAttack::Melee: return "strikes up close";
    case EVNCreatureAttack::Lunge: return "leaps at you from a few metres";
    case EVNCreatureAttack::Grab: return "grabs you and holds on";
    case EVNCreatureAttack::Throw: return "throws boulders from afar";
    case EVNCreatureAttack::Cast: return "casts bolts from afar";
    }
    return "";
}

// Moves each channel from 0..1 into 0.15..0.65, so a black creature still gets a visible plate and
// a bright one is toned down. Pure green becomes (0.15, 0.65, 0.15).
FLinearColor PlateTint(const FLinearColor& Colour)
{
    return FLinearColor(0.15f + 0.5f * Colour.R, 0.15f + 0.5f * Colour.G, 0.15f + 0.5f * Colour.B, 1.0f);
}
} // namespace

AVNCreatureCourse::AVNCreatureCourse()
{
    bCanEverTick = true;
    // Watch adds up its timers from these ticks, so rising again and going home happen at the
    // first check after their time is up, not on the exact second.
    TickInterval = CheckInterval;
    // A client takes the course from the server rather than from its own copy of the level, so
    // only the server's copy has creatures to spawn.
    bReplicates = true;
    bAlwaysRelevant = true;
    NetUpdateFrequency = 1.0f;
}

// One pen for each kind in settings order, then at most one elite pen, for the first kind that can
// be elite. Kinds A, B and C with B and C eligible give A, B, C, elite B. A pen's index sets its
// place along the aisle, so BuildPieces and BeginPlay must both take their order from here or
// creatures would stand on the wrong plates.
std::vector<AVNCreatureCourse::FPen> AVNCreatureCourse::LayOutPens()
{
    const UVNCreatureSettings& Settings = *GetDefault<UVNCreatureSettings>();
    std::vector<FPen> Out;
    for (size_t Kind = 0; Kind < Settings.Kinds.size(); ++Kind)
    {
        Out.push_back({static_cast<int32>(Kind), false, nullptr, 0.0f, 0.0f});
    }
    for (size_t Kind = 0; Settings.bElites && Kind < Settings.Kinds.size(); ++Kind)
    {
        if (Settings.Kinds[Kind].bCanBeElite)
        {
            Out.push_back({static_cast<int32>(Kind), true, nullptr, 0.0f, 0.0f});
            break;
        }
    }
    return Out;
}

// Pens is filled in BeginPlay and cleared in EndPlay; outside that time the count is worked out
// from the settings.
int32 AVNCreatureCourse::NumPens() const
{
    return static_cast<int32>(Pens.empty() ? LayOutPens().size() : Pens.size());
}

FVector AVNCreatureCourse::PenAt(int32 Index) const
{
    return GetActorTransform().TransformPosition(FVector(PenSpacing * Index, PlateY, 0.0));
}

void AVNCreatureCourse::BuildPieces()
{
    const std::vector<FPen> Laid = LayOutPens();
    // Halfway between the first and last pen: with four pens, 1.5 spacings along the aisle.
    const double Middle = PenSpacing * (static_cast<double>(Laid.size()) - 1.0) * 0.5;
    AddLabel(FVector(Middle, 1200.0, 760.0), "CREATURE COURSE", 120.0f, TitleBlue, SignYaw);
    AddLabel(FVector(Middle, 1200.0, 640.0), "Step onto a pen's plate to wake its creature; one that dies rises again", 36.0f,
             White, SignYaw);
    for (size_t Index = 0; Index < Laid.size(); ++Index)
    {
        BuildPen(static_cast<int32>(Index), Laid[Index]);
    }
}

// Kerbs close the far side and both ends, leaving the side towards the aisle open to walk in. The
// far kerb is 60 cm longer than the plate so that it also covers the ends of the two 30 cm side
// kerbs.
void AVNCreatureCourse::BuildPen(int32 Index, const FPen& Pen)
{
    const FVNCreatureKind& Kind = GetDefault<UVNCreatureSettings>()->Kinds[static_cast<size_t>(Pen.Kind)];
    const double X = PenSpacing * Index;
    AddBox(FVector(X, PlateY, 5.0), FVector(PlateLength, PlateDepth, 10.0), PlateTint(Kind.Colour));
    AddBox(FVector(X, PlateY + PlateDepth * 0.5 + 15.0, KerbHeight * 0.5), FVector(PlateLength + 60.0, 30.0, KerbHeight), Kerb);
    for (const double Side : {-1.0, 1.0})
    {
        AddBox(FVector(X + Side * (PlateLength * 0.5 + 15.0), PlateY, KerbHeight * 0.5), FVector(30.0, PlateDepth, KerbHeight), Kerb);
    }
    AddLabel(FVector(X, 150.0, 330.0), (Pen.bElite ? "Elite " : "") + Kind.Name, 70.0f, White, SignYaw);
    AddLabel(FVector(X, 150.0, 260.0), HowItFights(Kind, Pen.bElite), 36.0f, Yellow, SignYaw);
}

void AVNCreatureCourse::BeginPlay()
{
    Super::BeginPlay();
    // Clients lay out the pens too, but their creature entries stay empty, since Spawn is only
    // reached on the server.
    Pens = LayOutPens();
    if (!HasAuthority())
    {
        return;
    }
    for (int32 Index = 0; Index < NumPens(); ++Index)
    {
        Spawn(Index, false);
    }
}

void AVNCreatureCourse::EndPlay(EEndPlayReason Reason)
{
    // The course's level going leaves no creature behind; a whole world going takes them along.
    const bool bCourseOnly = Reason == EEndPlayReason::Destroyed || Reason == EEndPlayReason::RemovedFromWorld;
    for (FPen& Pen : Pens)
    {
        AVNCreature* Creature = Pen.Creature.Get();
        if (bCourseOnly && Creature && !Creature->IsActorBeingDestroyed())
        {
            Creature->Destroy();
        }
    }
    Pens.clear();
    Super::EndPlay(Reason);
}

// Puts a new creature in a pen and restarts the pen's timers. Construction is deferred so that
// kind and elite are set before FinishSpawning runs. The index must be that of an existing pen.
void AVNCreatureCourse::Spawn(int32 Index, bool bRise)
{
    FPen& Pen = Pens[static_cast<size_t>(Index)];
    const UVNCreatureSettings& Settings = *GetDefault<UVNCreatureSettings>();
    const FVNCreatureKind& Kind = Settings.Kinds[static_cast<size_t>(Pen.Kind)];
    const float Size = Pen.bElite ? Settings.EliteSize : 1.0f;
    // The plate is 10 cm thick, so this is its upper face. The creature's centre goes half its
    // height above that, plus 3 cm of clearance: a height of 2 m at size 1.5 gives 153 cm.
    const FVector Floor = PenAt(Index) + FVector(0.0, 0.0, 10.0);
    // Facing the aisle.
    const FTransform At(GetActorRotation().Quaternion() * FRotator(0.0, -90.0, 0.0).Quaternion(),
                        Floor + FVector(0.0, 0.0, Kind.Height * 50.0 * Size + 3.0));
    FActorSpawnParameters Params;
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    Params.bDeferConstruction = true;
    AVNCreature* Creature = GetWorld()->SpawnActor<AVNCreature>(At, Params);
    if (!Creature)
    {
        // The timers are left as they are, so Watch tries again: at the next check if this was a
        // respawn, or after the usual wait if it was the first spawn.
        return;
    }
    Creature->SetKind(Pen.Kind);
    Creature->SetElite(Pen.bElite);
    GetWorld()->FinishSpawning(Creature, At);
    Creature->SetResting(true);
    if (bRise)
    {
        Creature->EmergeAt(Floor + FVector(0.0, 0.0, 2.0), FVector(0.0, 0.0, 1.0), 1.0f, 1.0f, 1.0f);
    }
    Pen.Creature = Creature;
    Pen.GoneFor = 0.0f;
    Pen.AloneFor = 0.0f;
}

void AVNCreatureCourse::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (!HasAuthority())
    {
        return;
    }
    for (int32 Index = 0; Index < NumPens(); ++Index)
    {
        Watch(Index, DeltaSeconds);
    }
}

// The pen's living creature, or null when the index is out of range or the creature is gone, dead
// or being destroyed.
AVNCreature* AVNCreatureCourse::CreatureOf(int32 Index) const
{
    if (Index < 0 || Index >= static_cast<int32>(Pens.size()))
    {
        return nullptr;
    }
    AVNCreature* Creature = Pens[static_cast<size_t>(Index)].Creature.Get();
    return Creature && Creature->State != EVNCreatureState::Dead && !Creature->IsActorBeingDestroyed() ? Creature : nullptr;
}

// Runs one pen for one check. Without a living creature it counts towards the respawn; with one it
// passes on the target and counts how long the creature has been without a waker.
void AVNCreatureCourse::Watch(int32 Index, float Seconds)
{
    FPen& Pen = Pens[static_cast<size_t>(Index)];
    AVNCreature* Creature = CreatureOf(Index);
    if (!Creature)
    {
        Pen.GoneFor += Seconds;
        // CreatureOf already gives null for a dead creature, but its actor may still exist. The
        // second test waits for that to go, so the new one does not rise inside the old body.
        if (Pen.GoneFor >= RiseAgainSeconds && !Pen.Creature.Get())
        {
            Spawn(Index, true);
        }
        return;
    }
    APawn* Waker = WakerOf(Index);
    // Null is passed on as well, so a creature whose waker has left loses its target at this
    // check.
    Creature->SetTarget(Waker);
    Pen.AloneFor = Waker ? 0.0f : Pen.AloneFor + Seconds;
    const FVector Home = PenAt(Index);
    const FVector Here = Creature->GetActorLocation();
    // A creature within 150 cm of its plate's centre is left alone, which avoids pointless
    // teleports while nobody is near.
    if (Pen.AloneFor >= HomeAfterSeconds && FVector::Dist2D(Here, Home) > 150.0)
    {
        // Keeps the creature's own height, since Home lies on the course's floor and not at the
        // creature's centre.
        Creature->TeleportTo(FVector(Home.X, Home.Y, Here.Z), GetActorRotation() + FRotator(0.0, -90.0, 0.0));
        Pen.AloneFor = 0.0f;
    }
}

// Works in the course's frame, so a turned course still tests along its plates' edges. The margin
// widens the sides and raises the top from 400 cm, but the lower limit stays at -100.
bool AVNCreatureCourse::OnPlate(int32 Index, const FVector& Point, double Margin) const
{
    const FVector Local = GetActorTransform().InverseTransformPosition(Point) - FVector(PenSpacing * Index, PlateY, 0.0);
    return FMath::Abs(Local.X) < PlateLength * 0.5 + Margin && FMath::Abs(Local.Y) < PlateDepth * 0.5 + Margin &&
           Local.Z > -100.0 && Local.Z < 400.0 + Margin;
}

// Whoever the creature already fights keeps its attention out to Leash beyond the plate, even when
// someone else stands on it. A new waker must be on the plate itself; of several, the first in the
// controller list is taken. The wider limit for the current target stops the creature from
// switching on and off as a player crosses the edge.
APawn* AVNCreatureCourse::WakerOf(int32 Index) const
{
    const AVNCreature* Creature = CreatureOf(Index);
    APawn* Fought = Creature ? Creature->GetTarget() : nullptr;
    APawn* Stepping = nullptr;
    for (const APlayerController* Player : GetWorld()->GetPlayerControllers())
    {
        APawn* Pawn = Player ? Player->GetPawn() : nullptr;
        if (!Pawn || Pawn->IsActorBeingDestroyed())
        {
            continue;
        }
        if (Pawn == Fought && OnPlate(Index, Pawn->GetActorLocation(), Leash))
        {
            return Pawn;
        }
        if (!Stepping && OnPlate(Index, Pawn->GetActorLocation(), 0.0))
        {
            Stepping = Pawn;
        }
    }
    return Stepping;
}
