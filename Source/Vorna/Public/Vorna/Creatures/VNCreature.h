// AVNCreature: a creature of the pathway, a character of one kind that rises
// out of a rift, hunts its target and attacks as its kind fights (a blow, a
// leap, a grab that holds, a thrown boulder, a cast bolt). The server runs the
// state machine; clients follow the replicated kind, state and elite flag and
// draw the same looks.
//
// The creature owns its components and its copy of the kind. It holds its
// target, the character it grabs and the one whose attack slot it has weakly;
// players keep weak references to the creatures that hold them or one of their
// slots, and the pathway keeps those it spawned. It reaches a player only
// through the player's health and combat components.
#pragma once
#include "Vorna/Settings/VNCreatureKind.h"

#include "Movement/Character.h"

#include "Object/Replicated.h"
#include "Object/WeakObjectPtr.h"

class APawn;
class UAbilitySystemComponent;
class UAnimSequence;
class UMaterialInstanceDynamic;
class UPointLightComponent;
class USkeletalMeshComponent;
class UStaticMeshComponent;
class UVNAttributeSet;
class UVNCombatComponent;
class UVNHealthComponent;

VN_ENUM(EVNCreatureState, uint8, Emerging, Chasing, WindUp, Lunging, Holding, Recovering, Dead)

class AVNCreature : public ACharacter
{
    VN_CLASS(AVNCreature, ACharacter)
public:
    AVNCreature();

    // Set-up, in the pathway's order: SetKind, SetElite, (begin play), SetTarget, EmergeAt.
    // Copies that kind; an index out of range does nothing.
    void SetKind(int32 InKindIndex);
    void SetKindFrom(const FVNCreatureKind& InKind);
    void SetElite(bool bInElite);
    // A new target gets the creature's attack slot on the previous one back first.
    void SetTarget(APawn* NewTarget);
    APawn* GetTarget() const { return Target.Get(); }
    // Server: a resting creature stands where it is and takes no target of its own (a target set
    // while it rests wakes it). Creatures that no trip spawned, such as a course's, rest.
    void SetResting(bool bInResting);
    bool IsResting() const { return bResting; }
    // Server: scales the stats and starts the rise out of a rift at Point on a surface facing Normal.
    void EmergeAt(const FVector& Point, const FVector& Normal, float HealthScale, float DamageScale, float SpeedScale);
    // Lets go of a held player, dies and leaves at once.
    void Vanish();
    // Server: hops a gap or a ledge ahead along the flat Direction; whether it hopped.
    bool TryHop(const FVector& Direction);

    // Server state machine (one step; the rest of its rules are private).
    void Think(float DeltaSeconds);
    void SetState(EVNCreatureState NewState);
    // Flat distance to the target between the two capsules, cm (the largest float without one).
    double GapToTarget() const;
    bool CanGrab() const;
    bool CanLunge() const;
    // cm: how close a recovering caster lets its target come (0: never backs away).
    double KeepAwayDistance() const;
    // cm: how far a ranged kind attacks from.
    double RangedReach() const;

    // Looks, on every machine.
    void ApplyKindLook();
    void ApplyEliteLook();
    void SetTell(float Share, const FLinearColor& Colour);
    void ApplyStateLook(EVNCreatureState Previous);
    void PlayOnce(UAnimSequence* Clip);
    void PlayLoop(UAnimSequence* Clip, bool bLooping, float Rate);
    void UpdateClip();

    void PostInitializeComponents() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;
    UAbilitySystemComponent* GetAbilitySystemComponent() const { return AbilitySystem; }

    UVNHealthComponent* HealthComp = nullptr;
    UAbilitySystemComponent* AbilitySystem = nullptr;
    UVNAttributeSet* Attributes = nullptr;
    UStaticMeshComponent* Body = nullptr;
    UStaticMeshComponent* Rift = nullptr;
    UPointLightComponent* Tell = nullptr;
    // The kind's model; shown only while bHasModel.
    USkeletalMeshComponent* Model = nullptr;
    UMaterialInstanceDynamic* BodyTint = nullptr;
    UMaterialInstanceDynamic* RiftTint = nullptr;
    UMaterialInstanceDynamic* EliteLook = nullptr;
    // The kind's clips, loaded with its model (none without one).
    UAnimSequence* RunAnim = nullptr;
    UAnimSequence* IdleAnim = nullptr;
    UAnimSequence* WindUpAnim = nullptr;
    UAnimSequence* AttackAnim = nullptr;
    UAnimSequence* HitAnim = nullptr;
    UAnimSequence* DeathAnim = nullptr;
    UAnimSequence* PlayingAnim = nullptr;

    // Replicated. Kind is the server's own copy, so a client builds the body the server has
    // even when its settings were changed since.
    TReplicated<int32> KindIndex = -1;
    TReplicated<EVNCreatureState> State = EVNCreatureState::Emerging;

    // What every frame's think reads, kept together right after State and before the kind's
    // stats: a full server's creatures come from memory each frame, so fewer lines mean a
    // cheaper think. The cold fields follow the kind.
private:
    TWeakObjectPtr<APawn> Target;
    mutable TWeakObjectPtr<APawn> CombatFrom;
    mutable UVNCombatComponent* CombatKept = nullptr;
    mutable size_t CombatFromCount = 0;
    mutable uint32 CombatFromAdded = 0;
    bool bResting = false;

public:
    bool bLungeWindUp = false;
    bool bLungeHit = false;
    // Absolute world times are doubles: a long-running server keeps their resolution.
    double NextHopAt = 0.0;
    double LungeReadyAt = 0.0;
    double NextAttackAt = 0.0;
    float StateTime = 0.0f;
    float HitDamage = 0.0f;
    float FlashLeft = 0.0f;
    float CircleSign = 1.0f;
    TReplicated<FVNCreatureKind> Kind;

    TReplicated<FVector> RiftAt = FVector(0.0, 0.0, 0.0);
    TReplicated<FVector> SurfaceNormal = FVector(0.0, 0.0, 1.0);
    TReplicated<bool> bElite = false;
    double OneShotUntil = 0.0;
    float DamageScale = 1.0f;
    bool bKindSet = false;
    bool bHasModel = false;
    bool bLoopingClip = false;
    bool bEmergeStarted = false;
    bool bEliteApplied = false;
    FVector EmergeFrom = FVector(0.0, 0.0, 0.0);
    FVector EmergeTo = FVector(0.0, 0.0, 0.0);

    void OnRep_State(EVNCreatureState Old);
    void OnRep_Elite();
    void OnRep_Kind();

private:
    void TakeKindFallback();
    // The kind's skeletal model and its clips; false (nothing changed) when the mesh does not load.
    bool ApplyModel();
    void ApplyEliteSize();
    void ApplyBodySize();
    void ApplyStats();
    void InitAbilities();
    void TickEmerge();
    void TickLook(float DeltaSeconds);
    void PlaceRift(float Scale);
    void ShowBody(bool bShow);
    void SetCollisionOn(bool bOn);
    void OnHurt(float Taken, AActor* Instigator);
    void OnDied(AActor* Instigator);
    double Now() const;

    // State rules (server).
    void ThinkChasingRanged(const FVector& Direction, double Gap);
    void ThinkChasingMelee(const FVector& Direction, double Gap);
    void ThinkWindUp(const FVector& Direction);
    void StrikeAfterWindUp();
    void ThinkLunging(double Gap);
    void ThinkHolding(const FVector& Direction, double Gap, float DeltaSeconds);
    void ThinkRecovering(const FVector& Direction, double Gap);
    void StartWindUp(bool bLunge);
    void MoveAlong(const FVector& Direction, float Scale = 1.0f);
    void Face(const FVector& Direction);
    void CircleTarget(const FVector& Direction, double Gap);
    bool TryTakeAttackSlot(uint8 Slot);
    void GiveBackSlot();
    // Gives back every slot held on the current target and on the slot's owner.
    void LeaveTarget();
    void LetGo();
    void DamageTarget(float Amount);
    void LaunchMissile();
    double AttackReachCm() const { return Kind->AttackReach * 100.0; }
    bool IsOnGround() const;
    UVNCombatComponent* CombatOf(const AActor* Actor) const;
    UVNHealthComponent* HealthOf(const AActor* Actor) const;
    // CombatOf(Target), kept while the target and its list of components stay the same: the walk
    // over the target's components would otherwise be the dearest read of every chasing frame.
    UVNCombatComponent* TargetCombat() const;

    TWeakObjectPtr<AActor> Held;
    TWeakObjectPtr<AActor> SlotTarget;
};
