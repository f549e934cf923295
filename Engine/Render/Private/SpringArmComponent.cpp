/*
 * Keeps a socket at the end of an arm behind the component, shortens the arm when a swept sphere
 * is blocked and can let it trail behind movement. UpdateDesiredArmLocation does the work: it
 * finds the rotation and the lagged origin, derives the wanted end, probes the way to it and
 * stores the result relative to the component. GetSocketTransform turns that back into world
 * space. PreviousOrigin and ArmShare carry over between updates, so lag and easing build on the
 * update before.
 */
#include "Render/SpringArmComponent.h"

#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

#include "World/CollisionQueryParams.h"
#include "World/CollisionScene.h"
#include "World/CollisionShape.h"
#include "World/HitResult.h"
#include "World/World.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(USpringArmComponent)

const FName USpringArmComponent::SocketName("SpringEndpoint");

namespace
{
// Closes the remaining gap by clamp(dt × speed, 0, 1) of it; no speed jumps to Target.
FVector VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float Speed)
{
    const FVector Gap = Target - Current;
    // Written as a negated comparison so that a NaN speed also jumps to Target.
    if (!(Speed > 0.0f) || Gap.SizeSquared() < FMath::SmallNumber)
    {
        return Target;
    }
    // The clamp stops a long frame from overshooting: at speed 10, 0.02 s closes 20% of the gap
    // and 0.25 s closes all of it.
    return Current + Gap * FMath::Clamp(static_cast<double>(DeltaTime) * Speed, 0.0, 1.0);
}
} // namespace

USpringArmComponent::USpringArmComponent()
{
    // The camera follows the pawn after it has moved this frame.
    bCanEverTick = true;
    SetTickGroup(ETickGroup::Default);
}

void USpringArmComponent::OnRegister()
{
    Super::OnRegister();
    // Places the socket at full length before the first tick and seeds PreviousOrigin, so lag
    // starts from a real position.
    UpdateDesiredArmLocation(false, false, 0.0f);
}

void USpringArmComponent::TickComponent(float DeltaTime)
{
    Super::TickComponent(DeltaTime);
    UpdateDesiredArmLocation(bDoCollisionTest && IsSeenHere(), bEnableCameraLag, DeltaTime);
}

// Decides whether the sweep is worth its cost on this machine: not on a dedicated server, and on a
// listen server only while a local controller views this owner. In other net modes it is always
// done.
bool USpringArmComponent::IsSeenHere() const
{
    const UWorld* World = GetWorld();
    if (!World || World->IsNetMode(ENetMode::DedicatedServer))
    {
        return false;
    }
    if (!World->IsNetMode(ENetMode::ListenServer))
    {
        return true;
    }
    const AActor* Owner = GetOwner();
    for (const APlayerController* Controller : World->GetPlayerControllers())
    {
        if (Controller && Controller->IsLocalController() && Controller->GetViewTarget() == Owner)
        {
            return true;
        }
    }
    return false;
}

void USpringArmComponent::UpdateDesiredArmLocation(bool bDoTrace, bool bDoLocationLag, float DeltaTime)
{
    const FQuat ArmRotation = GetArmRotation();
    const FVector Origin = GetComponentLocation() + TargetOffset;
    const FVector LaggedOrigin = bDoLocationLag && bEnableCameraLag ? LagOrigin(Origin, DeltaTime) : Origin;
    // The lagged point is kept, not the true origin, so the next update continues from where the
    // arm trailed.
    PreviousOrigin = LaggedOrigin;
    bHasPreviousOrigin = true;

    // X is the forward axis, so the negative length points backwards. SocketOffset turns with the
    // arm, whereas TargetOffset above is added in world axes.
    const FVector ArmBack = ArmRotation.GetAxisX() * -static_cast<double>(TargetArmLength);
    UnfixedCameraPosition = LaggedOrigin + ArmBack + ArmRotation.RotateVector(SocketOffset);
    // The end stays on the probed line: short of the first wall however it eases, so never inside one.
    ArmShare = bDoTrace ? EaseArmShare(ProbeClearShare(Origin, UnfixedCameraPosition), DeltaTime) : 1.0;
    bIsCameraFixed = ArmShare < 1.0;
    // With a share of 0.4, a 300 cm line from Origin ends at 120 cm.
    const FVector End = bIsCameraFixed ? Origin + (UnfixedCameraPosition - Origin) * ArmShare : UnfixedCameraPosition;

    const FTransform& Component = GetComponentTransform();
    // Stored relative to the component so that the end moves along with it between updates.
    RelativeSocketLocation = Component.InverseTransformPosition(End);
    RelativeSocketRotation = Component.GetRotation().Inverse() * ArmRotation;
    UpdateChildTransforms();
}

FTransform USpringArmComponent::GetSocketTransform(FName InSocketName) const
{
    if (InSocketName != SocketName)
    {
        return Super::GetSocketTransform(InSocketName);
    }
    return FTransform(RelativeSocketRotation, RelativeSocketLocation) * GetComponentTransform();
}

bool USpringArmComponent::DoesSocketExist(FName InSocketName) const
{
    return InSocketName == SocketName || Super::DoesSocketExist(InSocketName);
}

// Falls back to the component's own rotation when pawn control is off or the owner is no pawn.
FQuat USpringArmComponent::GetArmRotation() const
{
    if (bUsePawnControlRotation)
    {
        if (const APawn* Pawn = GetOwner<APawn>())
        {
            return Pawn->GetControlRotation().Quaternion();
        }
    }
    return GetComponentQuat();
}

FVector USpringArmComponent::LagOrigin(const FVector& Origin, float DeltaTime) const
{
    if (!bHasPreviousOrigin)
    {
        return Origin;
    }
    FVector Lagged = VInterpTo(PreviousOrigin, Origin, DeltaTime, CameraLagSpeed);
    const FVector Trail = Lagged - Origin;
    // Limits the trail while keeping its direction: with a limit of 50, a trail of 80 is pulled in
    // to 50. Zero or less means no limit.
    if (CameraLagMaxDistance > 0.0f && Trail.SizeSquared() > FMath::Square(static_cast<double>(CameraLagMaxDistance)))
    {
        Lagged = Origin + Trail.GetSafeNormal() * CameraLagMaxDistance;
    }
    return Lagged;
}

double USpringArmComponent::ProbeClearShare(const FVector& Origin, const FVector& DesiredEnd) const
{
    const UCollisionScene* Scene = UCollisionScene::Get(GetWorld());
    if (!Scene)
    {
        return 1.0;
    }
    const FCollisionQueryParams Params(FName("SpringArm"), false, GetOwner());
    FHitResult Hit;
    Scene->SweepSingleByChannel(Hit, Origin, DesiredEnd, FQuat::Identity, ProbeChannel, FCollisionShape::MakeSphere(ProbeSize), Params);
    // Hit.Time is the fraction of the sweep travelled before the hit, so it serves directly as the
    // arm's share.
    return Hit.bBlockingHit ? FMath::Clamp(static_cast<double>(Hit.Time), 0.0, 1.0) : 1.0;
}

double USpringArmComponent::EaseArmShare(double ClearShare, float DeltaTime) const
{
    if (ClearShare <= ArmShare || !(ProbeEaseOutSpeed > 0.0f))
    {
        return ClearShare;
    }
    const double Step = FMath::Clamp(static_cast<double>(DeltaTime) * ProbeEaseOutSpeed, 0.0, 1.0);
    const double Eased = ArmShare + (ClearShare - ArmShare) * Step;
    // The last sliver snaps, so an arm with room reads as unfixed again.
    return ClearShare - Eased < 1e-3 ? ClearShare : Eased;
}
