// APawn: an actor a controller can possess. The controller's control
// rotation is where the pawn looks.
#pragma once
#include "World/Actor.h"

#include "Object/Replicated.h"

class AController;
class APlayerController;
class APlayerState;
class UInputComponent;

class APawn : public AActor
{
    VN_CLASS(APawn, AActor)
public:
    APawn();

    AController* GetController() const { return Controller; }
    template <class T>
    T* GetController() const { return Cast<T>(Controller.Get()); }
    APlayerState* GetPlayerState() const;
    bool IsPlayerControlled() const;
    // True on the machine whose player steers this pawn.
    bool IsLocallyControlled() const;
    bool IsLocallyControlledForCalls() const override;
    FRotator GetControlRotation() const;
    // Where the pawn looks from when it has no camera: BaseEyeHeight above its place.
    virtual FVector GetPawnViewLocation() const;
    float BaseEyeHeight = 64.0f;

    // Turns the controller's view (degrees); only a player controller takes it. Pitch up positive.
    void AddControllerYawInput(float Degrees);
    void AddControllerPitchInput(float Degrees);

    // On the player's machine, when a local player controller takes the pawn: the first one makes
    // the input component (an enhanced one) and has SetupPlayerInputComponent bind it.
    virtual void PawnClientRestart();
    virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent);
    // The pawn's own input handlers; null until its first restart on the player's machine.
    UInputComponent* InputComponent = nullptr;

    virtual void PossessedBy(AController* NewController);
    virtual void UnPossessed();
    // A pawn that goes leaves its controller, which never holds a pawn that is gone.
    void EndPlay(EEndPlayReason Reason) override;
    // Clients: the pawn's player state arrived or changed.
    virtual void OnRep_PlayerState() {}

    // The controller that possesses it (kept for replication of ownership).
    TReplicated<AController*> Controller = nullptr;
    // The player state of its controller, kept here so that other clients know whose it is.
    TReplicated<APlayerState*> PlayerState = nullptr;
};
