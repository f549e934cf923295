// AVNCreature: components, replication, set-up from the kind, elites, begin
// and end of play, the frame, hurt, death and removal.
#include "Vorna/Creatures/VNCreature.h"

#include "Vorna/Abilities/VNAttributeSet.h"
#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Creatures/VNCreatureLookRules.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimSequence.h"
#include "Framework/PlayerState.h"
#include "Net/NetReplication.h"
#include "Physics/CapsuleComponent.h"
#include "Render/LightComponents.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "World/World.h"

#include "Core/FrameStats.h"
#include "Core/MathUtil.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <cmath>

VN_IMPLEMENT_CLASS(AVNCreature,
    VN_FIELD(HealthComp),
    VN_FIELD(AbilitySystem),
    VN_FIELD(Attributes),
    VN_FIELD(Body),
    VN_FIELD(Rift),
    VN_FIELD(Tell),
    VN_FIELD(Model),
    VN_FIELD(KindIndex),
    VN_FIELD(State),
    VN_FIELD(RiftAt),
    VN_FIELD(SurfaceNormal),
    VN_FIELD(bElite),
    VN_FIELD(Kind))
VN_REPLICATION(AVNCreature,
    VN_REP(KindIndex),
    VN_REP(State).Notify(&ThisClass::OnRep_State),
    VN_REP(RiftAt).Quantize(),
    VN_REP(SurfaceNormal),
    VN_REP(bElite).Notify(&ThisClass::OnRep_Elite),
    VN_REP(Kind).Notify(&ThisClass::OnRep_Kind))

namespace
{
// Clients within 400 m receive creatures.
constexpr double CreatureCullDistanceSquared = 1.6e9;
// Degrees per second: half a turn takes a third of a second.
constexpr float TurnRateYaw = 540.0f;

// The side a creature circles to, from the place it came into play: half and half over places,
// and the same however many objects the process made before (an object's slot is not).
float CircleSideOf(const FVector& Where)
{
    // The three coordinates are folded into one number in turn, so their order counts as well as
    // their values. Unsigned arithmetic is used because its overflow wraps in a defined way.
    uint64 Mixed = 0x9E3779B97F4A7C15ull;
    for (const double Axis : {Where.X, Where.Y, Where.Z})
    {
        // Rounding to whole centimetres makes 12.4 and 11.8 count as the same place. A coordinate
        // that is not finite counts as 0, and the clamp keeps the rounded value well inside 64
        // bits.
        const int64 Centimetres = std::isfinite(Axis) ? static_cast<int64>(std::llround(std::clamp(Axis, -1.0e15, 1.0e15))) : 0;
        Mixed = (Mixed ^ static_cast<uint64>(Centimetres)) * 0xBF58476D1CE4E5B9ull;
        // Multiplying carries changes only upwards, and the result is read from the lowest bit.
        // The shift brings high bits down to it; without this the side would depend on little more
        // than whether the coordinates are odd or even.
        Mixed ^= Mixed >> 31;
    }
    return (Mixed & 1u) != 0 ? 1.0f : -1.0f;
}

UStaticMeshComponent* MakeShape(AVNCreature* Owner, const char* Name, const char* Mesh, USceneComponent* Parent)
{
    UStaticMeshComponent* Shape = Owner->CreateDefaultSubobject<UStaticMeshComponent>(Name);
    Shape->SetupAttachment(Parent);
    Shape->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Shape->SetStaticMesh(UStaticMesh::FindBasicShape(Mesh));
    return Shape;
}
} // namespace

AVNCreature::AVNCreature()
{
    bCanEverTick = true;
    bReplicates = true;
    bReplicateMovement = true;
    NetCullDistanceSquared = CreatureCullDistanceSquared;

    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
    AbilitySystem->SetIsReplicated(true);
    AbilitySystem->SetReplicationMode(EGameplayEffectReplicationMode::Minimal);
    Attributes = AbilitySystem->AddAttributeSet<UVNAttributeSet>();
    HealthComp = CreateDefaultSubobject<UVNHealthComponent>("Health");

    Body = MakeShape(this, "Body", "/Engine/BasicShapes/Cube.Cube", GetCapsuleComponent());
    Rift = MakeShape(this, "Rift", "/Engine/BasicShapes/Cylinder.Cylinder", GetCapsuleComponent());
    // The capsule turns as the creature does, but the rift belongs to the surface it opened on, so
    // it must not turn along.
    Rift->SetUsingAbsoluteRotation(true);
    Rift->bCastShadow = false;
    Rift->SetVisibility(false);

    Model = CreateDefaultSubobject<USkeletalMeshComponent>("Model");
    Model->SetupAttachment(GetCapsuleComponent());
    Model->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Model->SetVisibility(false);

    Tell = CreateDefaultSubobject<UPointLightComponent>("Tell");
    Tell->SetupAttachment(GetCapsuleComponent());
    Tell->SetCastShadows(false);
    Tell->SetAttenuationRadius(450.0f);
    Tell->SetIntensity(0.0f);

    UCharacterMovementComponent* Movement = GetCharacterMovement();
    Movement->bOrientRotationToMovement = true;
    Movement->RotationRate = FRotator(0.0, TurnRateYaw, 0.0);
    // Steered by movement input alone: no controller possesses it.
    Movement->bRunPhysicsWithNoController = true;
}

double AVNCreature::Now() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetTimeSeconds() : 0.0;
}

// An index out of range changes nothing. If no kind was set before, bKindSet stays false and begin
// play takes the fallback.
void AVNCreature::SetKind(int32 InKindIndex)
{
    const UVNCreatureSettings* Settings = GetDefault<UVNCreatureSettings>();
    if (InKindIndex < 0 || InKindIndex >= static_cast<int32>(Settings->Kinds.size()))
    {
        return;
    }
    KindIndex = InKindIndex;
    Kind = Settings->Kinds[static_cast<size_t>(InKindIndex)];
    bKindSet = true;
}

void AVNCreature::SetKindFrom(const FVNCreatureKind& InKind)
{
    Kind = InKind;
    bKindSet = true;
}

// Set the kind first. The growth is applied to the kind held at that moment and only once, so a
// kind set afterwards would keep its plain size.
void AVNCreature::SetElite(bool bInElite)
{
    bElite = bInElite;
    if (bElite)
    {
        ApplyEliteSize();
    }
}

void AVNCreature::ApplyEliteSize()
{
    if (bEliteApplied)
    {
        return;
    }
    // The floor of 0.1 keeps a zero or negative setting from collapsing the body. With a factor of
    // 1.5, a kind 2 m high and 0.4 m in radius becomes 3 m and 0.6 m, and its model is scaled and
    // shifted to match.
    const float Factor = FMath::Max(GetDefault<UVNCreatureSettings>()->EliteSize, 0.1f);
    FVNCreatureKind& Sized = Kind.Edit();
    Sized.Height *= Factor;
    Sized.Radius *= Factor;
    Sized.ModelScale *= Factor;
    Sized.ModelOffset = Sized.ModelOffset * Factor;
    // Both SetElite and begin play come through here; without this mark the factor would be
    // applied twice, and 1.5 would become 2.25.
    bEliteApplied = true;
}

void AVNCreature::TakeKindFallback()
{
    if (bKindSet)
    {
        return;
    }
    const UVNCreatureSettings* Settings = GetDefault<UVNCreatureSettings>();
    Kind = Settings->Kinds.empty() ? Vorna::CreatureLook::BuiltInKind() : Settings->Kinds[0];
    bKindSet = true;
}

void AVNCreature::ApplyBodySize()
{
    // Kinds are measured in metres, while the capsule wants its radius and half its height in
    // centimetres. A kind 1.8 high and 0.4 in radius gives a radius of 40 and a half height of 90,
    // and puts the light at (60, 0, 36), which is 20 cm in front of the capsule.
    GetCapsuleComponent()->SetCapsuleSize(Kind->Radius * 100.0, Kind->Height * 50.0, true);
    Tell->SetRelativeLocation(FVector(Kind->Radius * 100.0 + 20.0, 0.0, Kind->Height * 20.0));
}

void AVNCreature::ApplyStats()
{
    GetCharacterMovement()->MaxWalkSpeed = Kind->Speed * 100.0f;
    // A maximum of 1 or less counts as not set yet. EmergeAt may have run before begin play, and
    // the larger scaled health it gave is kept.
    if (HealthComp->Max <= 1.0f)
    {
        HealthComp->SetMax(Kind->Health);
    }
    if (HitDamage <= 0.0f)
    {
        HitDamage = Kind->Damage;
    }
}

void AVNCreature::InitAbilities()
{
    // Must follow ApplyStats, because the attributes start from the health component's maximum.
    AbilitySystem->InitAbilityActorInfo(this, this);
    if (HasAuthority())
    {
        UVNAttributeSet::InitStats(AbilitySystem, HealthComp->Max, 0.0f, 0.0f);
    }
}

void AVNCreature::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Nobody sees a dedicated server's models move, and nothing it decides reads their clips or pose.
    // Before begin play, so the frame never even visits the model.
    if (GetNetMode() == ENetMode::DedicatedServer)
    {
        Model->bCanEverTick = false;
    }
}

void AVNCreature::BeginPlay()
{
    Super::BeginPlay();
    if (!HasAuthority())
    {
        // The server's copy arrived with the creature: its elite size is already in it.
        bKindSet = Kind->Height > 0.0f || Kind->Radius > 0.0f;
        // Marked as grown only if a kind really arrived. If none did, the fallback taken below is
        // of plain size and still has to be grown here.
        bEliteApplied = bKindSet && bElite;
    }
    // The order from here on matters: the kind is settled, then grown if elite, and only then do
    // the capsule, the stats, the abilities and the looks read it.
    TakeKindFallback();
    if (bElite)
    {
        ApplyEliteSize();
    }
    CircleSign = CircleSideOf(GetActorLocation());
    ApplyBodySize();
    ApplyStats();
    HealthComp->OnDamaged.AddUObject(this, &AVNCreature::OnHurt);
    HealthComp->OnDied.AddUObject(this, &AVNCreature::OnDied);
    InitAbilities();
    ApplyKindLook();
    ApplyEliteLook();
    if (!HasAuthority())
    {
        // A client only shows the state it was sent. The server starts the chase itself, unless
        // EmergeAt has already put the creature into Emerging, which must not be cut short.
        ApplyStateLook(State);
    }
    else if (!bEmergeStarted)
    {
        SetState(EVNCreatureState::Chasing);
    }
}

void AVNCreature::OnRep_Elite()
{
    // Before begin play there is nothing to do, since begin play applies both looks. The elite
    // size is not touched here because it travels inside Kind.
    if (!bElite || !HasActorBegunPlay())
    {
        return;
    }
    ApplyKindLook();
    ApplyEliteLook();
}

void AVNCreature::OnRep_Kind()
{
    // The server's copy changed (an elite grown after begin play): take its body.
    if (!HasActorBegunPlay())
    {
        return;
    }
    bKindSet = true;
    // The kind that arrived already has the elite's size, so it is marked as grown and no later
    // call can enlarge it again.
    bEliteApplied = bElite;
    ApplyBodySize();
    ApplyKindLook();
    ApplyEliteLook();
}

void AVNCreature::SetResting(bool bInResting)
{
    bResting = bInResting;
    if (bResting)
    {
        // Dropping the target also returns any attack slot; Think then brings a creature in
        // mid-attack back to Chasing. Ending the rest picks no target here: Think does that on its
        // next run.
        SetTarget(nullptr);
    }
}

void AVNCreature::SetTarget(APawn* NewTarget)
{
    if (NewTarget != Target.Get())
    {
        // Must come before the new target is stored, because LeaveTarget finds the slots to
        // release through the old one.
        LeaveTarget();
        Target = NewTarget;
    }
}

// Needs the kind to be set, since health, damage, speed and the depth of the start are all taken
// from it. The floors keep health and speed above zero for a living kind, and damage from going
// negative.
void AVNCreature::EmergeAt(const FVector& Point, const FVector& Normal, float HealthScale, float InDamageScale, float SpeedScale)
{
    HealthComp->SetMax(FMath::Max(HealthScale, 0.01f) * Kind->Health);
    DamageScale = FMath::Max(InDamageScale, 0.0f);
    HitDamage = DamageScale * Kind->Damage;
    GetCharacterMovement()->MaxWalkSpeed = FMath::Max(SpeedScale, 0.01f) * Kind->Speed * 100.0f;
    const FVector N = Normal.SizeSquared() < 1e-8 ? FVector(0.0, 0.0, 0.0) : Normal.GetSafeNormal();
    SurfaceNormal = N;
    RiftAt = Point + N * 2.0;
    // On a surface within 60 degrees of level the body goes in by half its height, on a steeper
    // one by its radius. For a kind 1.8 m high on a floor that is 90 cm: the centre rises from 90
    // below the point to 95 above it, leaving the feet 5 cm clear. A zero normal gives no rise at
    // all.
    const double Depth = FMath::Abs(N.Z) > 0.5 ? Kind->Height * 50.0 : Kind->Radius * 100.0;
    EmergeFrom = Point - N * Depth;
    EmergeTo = Point + N * (Depth + 5.0);
    bEmergeStarted = true;
    // Movement is switched off while TickEmerge places the body step by step; otherwise gravity
    // and walking would pull against it.
    GetCharacterMovement()->SetMovementMode(MOVE_None);
    SetActorLocation(EmergeFrom);
    SetState(EVNCreatureState::Emerging);
}

namespace
{
// Creatures' own frames (thinking, emerging, looks); their movement counts as movement.
const FFrameStat CreatureStat("Creatures");
} // namespace

void AVNCreature::Tick(float DeltaSeconds)
{
    const FScopedFrameStat Scope(CreatureStat);
    Super::Tick(DeltaSeconds);
    StateTime += DeltaSeconds;
    // Emerging runs on clients too, as they draw the rift themselves. Thinking is for the server
    // alone, and ends with death.
    if (State == EVNCreatureState::Emerging)
    {
        TickEmerge();
    }
    else if (HasAuthority() && State != EVNCreatureState::Dead)
    {
        Think(DeltaSeconds);
    }
    TickLook(DeltaSeconds);
}

void AVNCreature::TickEmerge()
{
    const UVNCreatureSettings* Settings = GetDefault<UVNCreatureSettings>();
    const float Whole = Settings->EmergeSeconds;
    const float RiftTime = Whole * Settings->RiftShare;
    // The rift opens over its share of the time and then goes on trembling by up to 8 percent. The
    // floor of 0.01 s avoids a division by zero when that share is 0.
    const float Opening = FMath::Clamp(StateTime / FMath::Max(RiftTime, 0.01f), 0.0f, 1.0f);
    PlaceRift(Opening * (1.0f + 0.08f * std::sin(30.0f * StateTime)) * Settings->RiftSize);
    if (StateTime < RiftTime)
    {
        return;
    }
    ShowBody(true);
    // A client only shows the rift and the body; the creature's place and its next state come from
    // the server.
    if (!HasAuthority())
    {
        return;
    }
    const float Rise = FMath::Clamp((StateTime - RiftTime) / FMath::Max(Whole - RiftTime, 0.01f), 0.0f, 1.0f);
    // Quick at first and slowing towards the top. With 2 s in all and a rift share of 0.25, the
    // body rises from 0.5 s to 2 s; at 1.25 s Rise is 0.5 and the body has covered 0.75 of the
    // way.
    const float Eased = 1.0f - (1.0f - Rise) * (1.0f - Rise);
    SetActorLocation(EmergeFrom + (EmergeTo - EmergeFrom) * Eased);
    if (Rise >= 1.0f)
    {
        // Off a floor it can walk at once. From a wall or a ceiling, where the normal's Z is 0.5
        // or less, it has to fall first.
        GetCharacterMovement()->SetMovementMode(SurfaceNormal->Z > 0.5 ? MOVE_Walking : MOVE_Falling);
        SetState(EVNCreatureState::Chasing);
    }
}

void AVNCreature::OnHurt(float /*Taken*/, AActor* /*Instigator*/)
{
    FlashLeft = Vorna::CreatureLook::FlashSeconds;
    // Every hit flashes, but the flinch clip plays only while chasing or recovering, so it never
    // replaces the pose of a wind-up, a leap or a hold. It also waits for a running one-shot clip
    // to end.
    const bool bMayFlinch = State == EVNCreatureState::Chasing || State == EVNCreatureState::Recovering;
    if (HitAnim && bMayFlinch && Now() >= OneShotUntil)
    {
        PlayOnce(HitAnim);
    }
}

void AVNCreature::OnDied(AActor* Instigator)
{
    const auto* Killer = Cast<APawn>(Instigator);
    const APlayerState* KillerState = Killer ? Killer->GetPlayerState() : nullptr;
    VN_LOG(LogVornaCreature, Verbose, "%s (%s) killed by %s", GetName().c_str(), Kind->Name.c_str(),
           KillerState ? KillerState->GetPlayerName().c_str() : (Instigator ? Instigator->GetName().c_str() : "nothing"));
    // The victim is freed here because SetState gives back only the attack slot, not the hold.
    LetGo();
    GetCharacterMovement()->StopMovementImmediately();
    GetCharacterMovement()->SetMovementMode(MOVE_None);
    SetState(EVNCreatureState::Dead);
    const bool bDeathClip = bHasModel && DeathAnim;
    // The body stays half a second longer than its death clip, so a 2 s clip gives 2.5 s. Without
    // a model or a clip it is gone after 0.4 s.
    SetLifeSpan(bDeathClip ? DeathAnim->GetPlayLength() + 0.5f : 0.4f);
}

void AVNCreature::Vanish()
{
    LetGo();
    LeaveTarget();
    // The state is set directly and not through SetState, so no death look is started on an actor
    // that is removed at once.
    State = EVNCreatureState::Dead;
    Destroy();
}

void AVNCreature::EndPlay(EEndPlayReason Reason)
{
    // However the creature leaves play, its hold and its slots are returned here. Repeating this
    // after OnDied or Vanish does no harm, as Held and SlotTarget are empty by then.
    LetGo();
    LeaveTarget();
    Super::EndPlay(Reason);
}

UVNCombatComponent* AVNCreature::CombatOf(const AActor* Actor) const
{
    return Actor ? Actor->FindComponentByClass<UVNCombatComponent>() : nullptr;
}

UVNCombatComponent* AVNCreature::TargetCombat() const
{
    const APawn* Pawn = Target.Get();
    if (!Pawn)
    {
        return nullptr;
    }
    // The component search is repeated only when the target or its set of components changes. The
    // size alone would miss one component swapped for another, so GetComponentsAdded is compared
    // too. A target without a combat component is remembered as well, as a null result.
    const bool bSame = CombatFrom == Target && CombatFromAdded == Pawn->GetComponentsAdded() &&
                       CombatFromCount == Pawn->GetComponents().size();
    if (!bSame)
    {
        CombatKept = CombatOf(Pawn);
        CombatFrom = Target;
        CombatFromAdded = Pawn->GetComponentsAdded();
        CombatFromCount = Pawn->GetComponents().size();
    }
    return CombatKept;
}

UVNHealthComponent* AVNCreature::HealthOf(const AActor* Actor) const
{
    return Actor ? Actor->FindComponentByClass<UVNHealthComponent>() : nullptr;
}
