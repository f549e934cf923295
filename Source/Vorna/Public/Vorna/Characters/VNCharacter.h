// AVNCharacter: the body a player steers in the world and in the pathway. A
// character with the player movement, a third-person camera on an arm (its
// transform exists headless too: aims are traced from it), first person inside
// first-person zones, health, the combat bookkeeping creatures and trips keep
// on it (its combat component), the traveller and smith components and simple
// body shapes. The mesh, the shapes and the name tag hang from the character's
// visual root, which a listen host moves to smooth a remote player's moves.
//
// The character owns its components. The server writes every replicated value:
// ServerStamina reaches the owner only, ReplicatedMove everyone but the owner.
//
// Its work is split by concern: VNCharacter.cpp (components, play, the frame),
// VNCharacterCamera.cpp, VNCharacterStamina.cpp, VNCharacterCombat.cpp,
// VNCharacterInput.cpp (its actions, keys and handlers; it owns the 19 actions
// and their context), VNCharacterFire.cpp (the shot and the bolt's spawn),
// VNCharacterPresentation.cpp (look, colours, name tag, move animations) and
// VNCharacterSeams.cpp for the scripted actions, which arrive with their own work.
#pragma once
#include "Vorna/Characters/VNMoveMode.h"
#include "Vorna/Travel/VNGateway.h"

#include "Movement/Character.h"

#include "Abilities/AbilitySystemInterface.h"

#include "Net/NetReplication.h"

#include <map>
#include <string>
#include <vector>


class FInputActionValue;
class UAnimInstance;
class UAnimSequence;
class UCameraComponent;
class UInputAction;
class UInputMappingContext;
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

    // Input (VNCharacterInput.cpp): the actions and their default keys are built once, in code.
    void BuildInputActions();
    void PawnClientRestart() override;
    void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
    // Lets go of every held input at once (a menu opened).
    void ReleaseHeldInputs();
    void SetSprintHeld(bool bHeld);
    // Not held by a creature, not downed and at no smithy station.
    bool IsAbleToAct() const;
    // Interaction (VNCharacterInteract.cpp): E, first match wins: a revive hold beside a downed
    // player, the smithy station, the nearest gateway in reach, a test-course pad.
    void Interact();
    AVNCharacter* FindDownedMateInReach() const;
    AVNGateway* FindGatewayInReach() const;
    // The server's reach test for a request: InteractRange plus ServerReachMargin, the same height rule.
    bool IsGatewayInServerReach(const AVNGateway* Gateway) const;
    // Asks for a trip from Gateway toward Destination (none: the gateway decides).
    void TravelTo(AVNGateway* Gateway, AVNGateway* Destination);
    // Acted on only for a gateway in reach on the server; else the player is told to move closer.
    virtual void ServerTravelTo_Implementation(AVNGateway* Gateway, AVNGateway* Destination);
    VN_SERVER_CALL(ServerTravelTo, Reliable)
    // Acted on only in a world with a test-course hub, off a trip, with that pad under the player
    // on the server; then the hub sends the player through it.
    virtual void ServerUseCoursePad_Implementation(int32 Course);
    VN_SERVER_CALL(ServerUseCoursePad, Reliable)
    // Client prediction runs ahead of the server: a press at the edge of reach still counts there.
    static constexpr double ServerReachMargin = 50.0;
    // Gateways this far above or below are out of reach, cm.
    static constexpr double ReachHeightLimit = 1000.0;

    // Scripted actions (VNCharacterSeams.cpp): a verb of a key press and up to two numbers.
    void DoAction(const std::string& Verb, float A, float B);
    // The scripted push: along PushDirection until PushUntil (world seconds).
    FVector PushDirection = FVector(0.0, 0.0, 0.0);
    double PushUntil = 0.0;
    // The abort and revive holds reach the server through these.
    virtual void ServerSetAbort_Implementation(bool bHeld);
    VN_SERVER_CALL(ServerSetAbort, Reliable)
    virtual void ServerSetRevive_Implementation(bool bHeld);
    VN_SERVER_CALL(ServerSetRevive, Reliable)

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

    // Firing (VNCharacterFire.cpp): fires at the aim point when the cooldown and the body allow.
    void TryFire();
    // Where the camera's view line meets the world (50,000 cm out when it meets nothing).
    FVector ComputeAimPoint() const;
    // Where a bolt along the unit AimDirection starts: ahead of the chest, to its right, a little low.
    FVector ComputeBoltSpawnPoint(const FVector& AimDirection) const;
    // Server: damages a target in point-blank range at once, else spawns a bolt toward Target.
    void SpawnBolt(const FVector& Target);
    // Refused without effect: a non-finite or far-away aim, a downed, held or working shooter, or
    // a running cooldown with more than half of it left. Accepted shots carry the cooldown's debt.
    virtual void ServerFire_Implementation(FVector_NetQuantize Target);
    VN_SERVER_CALL(ServerFire, Reliable)
    FVector GetChestLocation() const;
    // An aim point further than this from the chest is refused by the server.
    static constexpr double MaxAimReach = 51000.0;

    // Presentation (VNCharacterPresentation.cpp): the look, once a player state is there.
    void ApplyPlayerLook();
    // The mesh setting a player id gets: the alternative one for odd ids when it is set.
    static const FSoftObjectPath& ChoosePlayerMesh(int32 PlayerId);
    // The 8-bit hue of a player's colour on the simple shapes.
    static uint8 PlayerHue(int32 PlayerId);
    bool IsLookApplied() const { return bLookApplied; }
    // Starts, stops and steers the move animation on the mesh's "DefaultSlot".
    void UpdateMoveAnimation();
    // The move being made (0 none, 1 roll, 2 slide, 3 mantle, 4 climb, 5 crouch), from the movement
    // on the controlling machine and the server, from ReplicatedMove elsewhere.
    uint8 CurrentMoveKind() const;
    // Which of the eight roll clips a roll along DirectionYaw takes (0 forward, 2 right, 4 back, 6 left).
    static int32 DirectionalRollIndex(double DirectionYaw, double ActorYaw);

    // Clips by move kind and the eight directional roll clips (held, not owned: their loader owns them).
    std::map<uint8, const UAnimSequence*> MoveClips;
    std::vector<const UAnimSequence*> RollClipSet;
    uint8 LastMoveClip = 0;
    int32 GetColourPlayerId() const { return ColourPlayerId; }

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

    // Input actions and their context, owned by the character (null until built).
    UInputMappingContext* InputContext = nullptr;
    UInputAction* MoveForwardAction = nullptr;
    UInputAction* MoveRightAction = nullptr;
    UInputAction* LookAction = nullptr;
    UInputAction* JumpAction = nullptr;
    UInputAction* SprintAction = nullptr;
    UInputAction* RollAction = nullptr;
    UInputAction* CrouchAction = nullptr;
    UInputAction* FireAction = nullptr;
    UInputAction* AltFireAction = nullptr;
    UInputAction* TurnAction = nullptr;
    UInputAction* EdgeAction = nullptr;
    UInputAction* HammerAction = nullptr;
    UInputAction* CutterAction = nullptr;
    UInputAction* SlotThreeAction = nullptr;
    UInputAction* InspectAction = nullptr;
    UInputAction* InteractAction = nullptr;
    UInputAction* AbortAction = nullptr;
    UInputAction* MenuAction = nullptr;
    UInputAction* AdminAction = nullptr;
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
    // Server: the player holds the abort key (the trip's abort reads it).
    bool bAbortHeld = false;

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

    // The handlers of the input actions (VNCharacterInput.cpp).
    void HandleMoveForward(const FInputActionValue& Value);
    void HandleMoveRight(const FInputActionValue& Value);
    void HandleLook(const FInputActionValue& Value);
    void HandleJumpStarted(const FInputActionValue& Value);
    void HandleJumpCompleted(const FInputActionValue& Value);
    void HandleSprintStarted(const FInputActionValue& Value);
    void HandleSprintCompleted(const FInputActionValue& Value);
    void HandleRollStarted(const FInputActionValue& Value);
    void HandleCrouchStarted(const FInputActionValue& Value);
    void HandleCrouchCompleted(const FInputActionValue& Value);
    void HandleFire(const FInputActionValue& Value);
    void HandleAltFire(const FInputActionValue& Value);
    void HandleTurn(const FInputActionValue& Value);
    void HandleEdge(const FInputActionValue& Value);
    void HandleHammer(const FInputActionValue& Value);
    void HandleCutter(const FInputActionValue& Value);
    void HandleSlotThree(const FInputActionValue& Value);
    void HandleInspect(const FInputActionValue& Value);
    void HandleInteractStarted(const FInputActionValue& Value);
    void HandleInteractCompleted(const FInputActionValue& Value);
    void HandleAbortStarted(const FInputActionValue& Value);
    void HandleAbortCompleted(const FInputActionValue& Value);
    void HandleMenu(const FInputActionValue& Value);
    void HandleAdmin(const FInputActionValue& Value);
    void EndReviveHold();
    void SendAbortHeld(bool bHeld);
    bool IsAtStation() const;

    // Firing, scripted actions and presentation (VNCharacterSeams.cpp).
    void UpdateScriptedPush();
    bool DoSmithAction(const std::string& Verb, float A, float B);
    // A one-shot timer that runs Then on this character unless it is gone by then.
    void AfterSeconds(float Seconds, void (AVNCharacter::*Then)());
    void ReleaseScriptedJump();
    void StopScriptedGrinding();
    void UpdateAutomaticFire();
    void UpdatePresentation(float DeltaSeconds);
    // Name tag, downed pose, the tag facing the local camera and the colour: other players only.
    void UpdateRemotePresentation();
    // The roll clip set and the move clips of the settings (ApplyPlayerLook, once a mesh is on).
    void LoadLookClips();
    void ApplyPlayerColour(int32 PlayerId);
    void SteerMoveMontage(UAnimInstance& Anim, uint8 Kind);

    bool bFirstPerson = false;
    bool bLookApplied = false;
    int32 ColourPlayerId = -1;
    bool bBodyHiddenAtWork = false;
    bool bWasTravelling = false;
    // The owning client has received the server's stamina at least once.
    bool bServerStaminaKnown = false;
};
