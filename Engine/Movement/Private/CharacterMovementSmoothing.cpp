// Simulated copies of other machines' characters, and what a listen server
// draws of its remote players: following the server's updates, or the moves as
// they arrive, without jumping (see Movement/ProxySmoothing.h).
#include "Movement/CharacterMovementComponent.h"

#include "Movement/Character.h"

#include "World/EngineTypes.h"
#include "World/SceneComponent.h"

#include <cmath>

namespace
{
// The share of what is left of the offset that fades in DeltaSeconds.
double FadeShare(float DeltaSeconds)
{
    // Exponential decay makes the fade independent of the tick rate: two half-length ticks leave
    // exp(-a) * exp(-a) = exp(-2a), the same as one full tick. A tick as long as OffsetFadeSeconds
    // fades about 63 percent.
    return 1.0 - std::exp(-static_cast<double>(DeltaSeconds) / VNProxySmoothing::OffsetFadeSeconds);
}

// The offset after DeltaSeconds of fading, at most at the catch-up speed for Speed.
FVector FadeOffset(const FVector& Offset, float DeltaSeconds, double Speed)
{
    const double Faded = Offset.Size() * FadeShare(DeltaSeconds);
    // The lower bound on the speed lets a character that stands still close its gap too. The limit
    // is a distance for this tick, so a large offset shrinks at a steady pace and not in one
    // lurch.
    const double Limit = FMath::Max(Speed * VNProxySmoothing::CatchUpSpeedShare, VNProxySmoothing::MinCatchUpSpeed) * DeltaSeconds;
    const FVector Left = Offset - Offset.GetSafeNormal() * FMath::Min(Faded, Limit);
    // Exponential fading alone would never reach zero, so a remainder shorter than RestDistance is
    // dropped.
    return Left.SizeSquared() < VNProxySmoothing::RestDistance * VNProxySmoothing::RestDistance ? FVector(0.0, 0.0, 0.0) : Left;
}
} // namespace

// Keeps the rule that the drawn place equals ServerLocation + Offset. The old gap becomes the
// offset, so an ordinary update moves nothing here; SmoothClientPosition closes the gap and turns
// the actor over later ticks.
void UCharacterMovementComponent::SmoothCorrection(const FVector& NewLocation, const FRotator& NewRotation)
{
    if (!HasValidData())
    {
        return;
    }
    FNetworkSmoothingState& Smoothing = ProxySmoothing;
    const FVector Drawn = CharacterOwner->GetActorLocation();
    const FVector Gap = Drawn - NewLocation;
    // The first update has no earlier place to fade from, and a gap beyond SnapDistance is jumped,
    // not glided across.
    const bool bSnap = !Smoothing.bHasUpdate || Gap.SizeSquared() > VNProxySmoothing::SnapDistance * VNProxySmoothing::SnapDistance;
    Smoothing.UpdateLocation = NewLocation;
    Smoothing.ServerLocation = NewLocation;
    Smoothing.ServerRotation = NewRotation;
    Smoothing.Offset = bSnap ? FVector(0.0, 0.0, 0.0) : Gap;
    Smoothing.SecondsSinceUpdate = 0.0f;
    Smoothing.bHasUpdate = true;
    if (bSnap)
    {
        CharacterOwner->SetActorLocationAndRotation(NewLocation, NewRotation);
    }
}

// Redoes the extrapolation since the last update as if the new velocity had applied all along.
// With UpdateLocation at 100 and ServerLocation carried to 130, a new velocity of zero rebases to
// 100 and adds 30 to the offset.
void UCharacterMovementComponent::SmoothNewVelocity(const FVector& NewVelocity)
{
    Velocity = NewVelocity;
    FNetworkSmoothingState& Smoothing = ProxySmoothing;
    if (!HasValidData() || !Smoothing.bHasUpdate)
    {
        return;
    }
    // SecondsSinceUpdate keeps counting past the limit, so it needs the same cap that
    // SmoothClientPosition puts on its carrying.
    const float Carried = FMath::Min(Smoothing.SecondsSinceUpdate, VNProxySmoothing::MaxExtrapolationSeconds);
    const FVector Rebased = Smoothing.UpdateLocation + NewVelocity * static_cast<double>(Carried);
    // The drawn place stays put; only what it fades towards moves.
    Smoothing.Offset += Smoothing.ServerLocation - Rebased;
    Smoothing.ServerLocation = Rebased;
}

void UCharacterMovementComponent::SmoothClientPosition(float DeltaSeconds)
{
    FNetworkSmoothingState& Smoothing = ProxySmoothing;
    if (!HasValidData() || !Smoothing.bHasUpdate)
    {
        return;
    }
    const float Left = VNProxySmoothing::MaxExtrapolationSeconds - Smoothing.SecondsSinceUpdate;
    // Only the part of the tick still within MaxExtrapolationSeconds carries the location; once
    // that is used up, Left is negative and the inner Max makes the carry zero.
    const float Carried = FMath::Clamp(DeltaSeconds, 0.0f, FMath::Max(Left, 0.0f));
    Smoothing.SecondsSinceUpdate += DeltaSeconds;
    Smoothing.ServerLocation += Velocity * static_cast<double>(Carried);
    Smoothing.Offset = FadeOffset(Smoothing.Offset, DeltaSeconds, Velocity.Size());
    const double Fade = FadeShare(DeltaSeconds);
    const FRotator Drawn = CharacterOwner->GetActorRotation();
    // Normalizing the difference turns the short way round: from 170 to -170 degrees is 20
    // degrees, not -340.
    const FRotator Turned = Drawn + (Smoothing.ServerRotation - Drawn).GetNormalized() * Fade;
    CharacterOwner->SetActorLocationAndRotation(Smoothing.ServerLocation + Smoothing.Offset, Turned.GetNormalized());
}

// A listen server's remote players.

bool UCharacterMovementComponent::ShouldSmoothHostDrawing() const
{
    // Passing this check also guarantees the visual root that ApplyHostDrawnLocation uses without
    // a null test.
    return HasValidData() && CharacterOwner->GetVisualRoot() && GetNetMode() == ENetMode::ListenServer &&
           !CharacterOwner->IsLocallyControlled();
}

// Call this after the capsule has moved, with its location from before. The drawn place is capsule
// + Lead + Offset, so taking Moved off the offset holds it still: a lead of 12 and a move of 10
// leave an offset of 2.
void UCharacterMovementComponent::SmoothHostArrival(const FVector& CapsuleBefore)
{
    if (!ShouldSmoothHostDrawing())
    {
        return;
    }
    FHostDrawnSmoothing& Smoothing = HostSmoothing;
    const FVector Moved = UpdatedComponent->GetComponentLocation() - CapsuleBefore;
    Smoothing.Offset += Smoothing.Lead - Moved;
    Smoothing.Lead = FVector(0.0, 0.0, 0.0);
    Smoothing.SecondsSinceMoves = 0.0f;
    if (Smoothing.Offset.SizeSquared() > VNProxySmoothing::SnapDistance * VNProxySmoothing::SnapDistance)
    {
        Smoothing.Offset = FVector(0.0, 0.0, 0.0);
    }
    // The capsule took the visual root along: put it back before anything draws it.
    ApplyHostDrawnLocation();
}

void UCharacterMovementComponent::SmoothHostDrawing(float DeltaSeconds)
{
    if (!ShouldSmoothHostDrawing())
    {
        return;
    }
    FHostDrawnSmoothing& Smoothing = HostSmoothing;
    const float Left = VNProxySmoothing::MaxExtrapolationSeconds - Smoothing.SecondsSinceMoves;
    const float Carried = FMath::Clamp(DeltaSeconds, 0.0f, FMath::Max(Left, 0.0f));
    Smoothing.SecondsSinceMoves += DeltaSeconds;
    // Lead runs ahead of a capsule that stands still between moves; the next arrival folds it into
    // the offset.
    Smoothing.Lead += Velocity * static_cast<double>(Carried);
    Smoothing.Offset = FadeOffset(Smoothing.Offset, DeltaSeconds, Velocity.Size());
    ApplyHostDrawnLocation();
}

void UCharacterMovementComponent::ApplyHostDrawnLocation()
{
    USceneComponent* Root = CharacterOwner->GetVisualRoot();
    const FVector Off = HostSmoothing.Lead + HostSmoothing.Offset;
    if (Off.IsNearlyZero(VNProxySmoothing::RestDistance))
    {
        Root->SetRelativeLocation(FVector(0.0, 0.0, 0.0));
        return;
    }
    // Computed afresh from the capsule each time, so errors do not add up from tick to tick.
    Root->SetWorldLocation(UpdatedComponent->GetComponentLocation() + Off);
}
