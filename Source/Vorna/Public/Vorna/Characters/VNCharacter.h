// AVNCharacter: the body a player steers in the world and in the pathway. A
// character with the player movement, a third-person camera on an arm (its
// transform exists headless too: aims are traced from it), first person inside
// first-person zones, health, the combat bookkeeping creatures and trips keep
// on it (its combat component), the traveller and smith components and simple
// body shapes.
//
// The character owns its components. The server writes every replicated value:
// ServerStamina reaches the owner only, ReplicatedMove everyone but the owner.
//
// Its work is split by concern: VNCharacter.cpp (components, play, the frame),
// VNCharacterCamera.cpp, VNCharacterStamina.cpp, VNCharacterCombat.cpp, and
// VNCharacterSeams.cpp for input, firing, scripted actions and presentation,
// whose rules arrive with their own work.
#pragma once
#include "Vorna/Characters/VNMoveMode.h"

#include "Movement/Character.h"

#include "Abilities/AbilitySystemInterface.h"


class UCameraComponent;
class USkeletalMeshComponent;
class USpringArmComponent;
class UStaticMeshComponent;
class UTextRenderComponent;
class UVNCombatComponent;
class UVNHealthComponent;
class UVNMovementComponent;
class UVNSmithComponent;
class UVNTravellerComponent;

class AVNCharacter : public ACharacter, public IAbilitySystemInterface
{
    VN_CLASS(AVNCharacter, ACharacter)
public:
    AVNCharacter();

    // Listens to the player settings while it plays (they are copied into the components).
    void PostInitializeComponents() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;
    void OnRep_PlayerState() override;
    void PossessedBy(AController* NewController) override;
    UAbilitySystemComponent* GetAbilitySystemComponent() const override;

    // The player movement; any other movement component is a programming error.
    UVNMovementComponent* GetVNMovement() const;

    // Camera and first person.
    void ApplyPlayerSettings();
    void ApplyFirstPersonCamera();
    void SetFirstPerson(bool bOn);
    // Hides the own body on the player's own machine while in first person or at work.
    void UpdateBodyVisibility();
    void InitAbilitySystem();
    bool IsFirstPerson() const { return bFirstPerson; }

    // Speed and stamina.
    float GetMoveSpeed() const;
    float GetStamina() const;
    void HandleDamaged(float Amount, AActor* Instigator);

    // Held or downed: the character cannot move (combat bookkeeping lives on CombatComp).
    bool IsHeldOrDowned() const;
    void SetGodMode(bool bOn);
    void HandleDied(AActor* Instigator);
    // Below this height the server counts a fall out of the world as a death.
    static double GetFallOutHeight();
    bool HasFallenOutOfTheWorld() const;

    // Components.
    USpringArmComponent* CameraBoom = nullptr;
    UCameraComponent* Camera = nullptr;
    UVNHealthComponent* HealthComp = nullptr;
    UVNCombatComponent* CombatComp = nullptr;
    UVNTravellerComponent* TravelComp = nullptr;
    UVNSmithComponent* SmithComp = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
    UStaticMeshComponent* BodyShape = nullptr;
    UStaticMeshComponent* HeadShape = nullptr;
    UTextRenderComponent* NameTag = nullptr;
    UStaticMeshComponent* Focus = nullptr;

    // Replicated (see the class comment for who receives what).
    float ServerStamina = 0.0f;
    EVNReplicatedMove ReplicatedMove = EVNReplicatedMove::None;

    // Machine-local state.
    bool bOneHitKills = false;
    float FireCooldownLeft = 0.0f;
    bool bFireHeld = false;
    float AimFaceLeft = 0.0f;
    bool bReviveHeld = false;
    bool bGodMode = false;

protected:
    bool CanJumpInternal() const override;

private:
    // The frame's steps (VNCharacter.cpp, in Tick's order). Server: holders, mirrors, fall-out;
    // owning machine: its controls and the pathway view; owning client: the stamina correction.
    void TickCountdowns(float DeltaSeconds);
    void TickServerHolders();
    void TickAimFacing(float DeltaSeconds);
    void TickViewAndBody();
    void TickBodyRotation();
    void TickStaminaByRole();
    void TickServerMirrors();
    void TickHeldInPlace();
    void TickOwnerControls();
    void TickPathwayView();
    void TickServerFallOut();
    void MirrorStaminaAttribute();
    void CorrectPredictedStamina();
    void OnRep_ServerStamina();
    void PlaceAtNearestGateway();

    // Input, firing, scripted actions and presentation (VNCharacterSeams.cpp).
    void UpdateScriptedPush();
    void UpdateAutomaticFire();
    void UpdatePresentation(float DeltaSeconds);

    bool bFirstPerson = false;
    bool bBodyHiddenAtWork = false;
    bool bWasTravelling = false;
    // The owning client has received the server's stamina at least once.
    bool bServerStaminaKnown = false;
};
