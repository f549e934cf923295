// AVNCharacter: the body a player steers in the world and in the pathway. A
// character with the player movement, a third-person camera on an arm (its
// transform exists headless too: aims are traced from it), health, the combat
// bookkeeping creatures and trips keep on it (its combat component), the
// traveller and smith components and simple body shapes. The mesh, the shapes
// and the name tag hang from the character's visual root, which a listen host
// moves to smooth a remote player's moves.
//
// The character owns its components; four of them carry its own concerns, each
// with its state: the controls (input actions, keys, handlers, scripted
// actions), the bolt launcher, the view (camera, first person, own body) and
// the look (mesh, colours, name tag, move animations). The character keeps the
// frame's order, stamina and speed, death, interaction and the server's
// requests, and forwards the calls others know it by to the component that
// carries them. The server writes every replicated value: ServerStamina reaches
// the owner only, ReplicatedMove everyone but the owner.
//
// Files: VNCharacter.cpp (components, play, the frame), VNCharacterStamina.cpp,
// VNCharacterCombat.cpp and VNCharacterInteract.cpp.
#pragma once
#include "Vorna/Characters/VNMoveMode.h"
#include "Vorna/Travel/VNGateway.h"

#include "Movement/Character.h"

#include "Abilities/AbilitySystemInterface.h"

#include "Net/NetReplication.h"

#include "Object/WeakObjectPtr.h"

#include <string>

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
class UVNBoltLauncher;
class UVNCharacterControls;
class UVNCharacterLook;
class UVNCharacterView;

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

    // The components that carry the character's own concerns (never null).
    UVNCharacterControls* GetControls() const { return Controls; }
    UVNBoltLauncher* GetLauncher() const { return Launcher; }
    UVNCharacterView* GetView() const { return View; }
    UVNCharacterLook* GetLook() const { return Look; }

    // Input, on the controls: the actions are built on the first of these two, once.
    void PawnClientRestart() override;
    void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
    // Lets go of every held input at once (a menu opened).
    void ReleaseHeldInputs();
    void SetSprintHeld(bool bHeld);
    // Scripted actions, on the controls: a verb of a key press and up to two numbers.
    void DoAction(const std::string& Verb, float A, float B);
    // Interaction (VNCharacterInteract.cpp): E, first match wins: a revive hold beside a downed
    // player, the smithy station, the nearest gateway in reach, a test-course pad.
    void Interact();
    AVNCharacter* FindDownedMateInReach() const;
    // The traveller's reach rule; using the gateway goes through the traveller too.
    AVNGateway* FindGatewayInReach() const;
    // Acted on only in a world with a test-course hub, off a trip, with that pad under the player
    // on the server; then the hub sends the player through it.
    virtual void ServerUseCoursePad_Implementation(int32 Course);
    VN_SERVER_CALL(ServerUseCoursePad, Reliable)
    // The abort and revive holds reach the server through the traveller. A revive hold starts with
    // Interact beside a downed player and ends with its release.
    void StartReviveHold();
    void EndReviveHold();
    bool IsReviveHeld() const { return bReviveHeld; }
    void SendAbortHeld(bool bHeld);
    bool IsAbortHeld() const { return bAbortHeld; }

    // The player movement; any other movement component is a programming error.
    UVNMovementComponent* GetVNMovement() const;

    // The movement's and the camera's settings, again (an admin changed them).
    void ApplyPlayerSettings();
    void InitAbilitySystem();
    bool IsFirstPerson() const;

    // Speed and stamina.
    float GetMoveSpeed() const;
    float GetStamina() const;
    void HandleDamaged(float Amount, AActor* Instigator);

    // Firing, on the launcher.
    void TryFire();
    void SpawnBolt(const FVector& Target);
    void ServerFire(const FVector_NetQuantize& Target);
    FVector GetChestLocation() const;

    // Held or downed: the character cannot move (combat bookkeeping lives on CombatComp).
    bool IsHeldOrDowned() const;
    void SetGodMode(bool bOn);
    void HandleDied(AActor* Instigator);
    // The server counts a drop under the world's floor as a death.
    void FellOutOfWorld() override;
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
    float GetServerStamina() const { return ServerStamina; }
    EVNReplicatedMove GetReplicatedMove() const { return ReplicatedMove; }
    bool IsGodMode() const { return bGodMode; }

protected:
    bool CanJumpInternal() const override;

private:
    // The frame's steps (VNCharacter.cpp, in Tick's order). Server: holders, mirrors, fall-out;
    // owning machine: its controls and the pathway view; owning client: the stamina correction.
    void TickCountdowns(float DeltaSeconds);
    void TickServerHolders();
    void TickStaminaByRole();
    void TickServerMirrors();
    void TickHeldInPlace();
    void TickOwnerControls();
    void MirrorStaminaAttribute();
    void CorrectPredictedStamina();
    void OnRep_ServerStamina();
    void PlaceAtNearestGateway();

    UVNCharacterControls* Controls = nullptr;
    UVNBoltLauncher* Launcher = nullptr;
    UVNCharacterView* View = nullptr;
    UVNCharacterLook* Look = nullptr;
    TReplicated<float> ServerStamina = 0.0f;
    TReplicated<EVNReplicatedMove> ReplicatedMove = EVNReplicatedMove::None;
    bool bGodMode = false;
    // Machine-local: this player holds Interact to revive someone, or the abort key.
    bool bReviveHeld = false;
    bool bAbortHeld = false;
    // The owning client has received the server's stamina at least once.
    bool bServerStaminaKnown = false;
    // The ability system of the player state it was last found on: a cross-cast every frame is dear.
    mutable TWeakObjectPtr<const APlayerState> AbilitiesFrom;
    mutable UAbilitySystemComponent* Abilities = nullptr;
};
