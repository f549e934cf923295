// AController: decides what a pawn does. It possesses at most one pawn and
// holds the control rotation and, for players, the player state.
#pragma once
#include "World/Actor.h"

#include "Object/Replicated.h"

class APawn;
class APlayerState;

class AController : public AActor
{
    VN_CLASS(AController, AActor)
public:
    virtual void Possess(APawn* InPawn);
    virtual void UnPossess();
    APawn* GetPawn() const { return Pawn; }
    template <class T>
    T* GetPawn() const { return Cast<T>(Pawn.Get()); }

    const FRotator& GetControlRotation() const { return ControlRotation; }
    virtual void SetControlRotation(const FRotator& Rotation) { ControlRotation = Rotation; }

    TReplicated<APlayerState*> PlayerState = nullptr;
    template <class T>
    T* GetPlayerState() const { return Cast<T>(PlayerState.Get()); }

    virtual bool IsLocalController() const;
    bool IsPlayerController() const;

    void EndPlay(EEndPlayReason Reason) override;

protected:
    TReplicated<APawn*> Pawn = nullptr;
    FRotator ControlRotation = FRotator(0.0, 0.0, 0.0);
};
