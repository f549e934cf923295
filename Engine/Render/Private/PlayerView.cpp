/*
 * Works out what a player sees and moves a free camera. CalcPlayerView takes the view of the
 * controller's target through CalcActorView and, during a blend, mixes it with the outgoing view.
 * The result is kept in a memory object stored on the controller, so a later blend can start from
 * what was last seen. FFreeCamera holds a view of its own, placed by PlaceInWorld and then moved
 * by Update from the input state.
 */
#include "Render/PlayerView.h"

#include "Render/CameraComponent.h"
#include "Render/ViewBlending.h"

#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerStart.h"

#include "World/ActorRegistry.h"
#include "World/World.h"

#include "Input/InputState.h"

#include <memory>

namespace VNView
{
namespace
{
// The last view worked out for a player, and the view a blend that starts from it holds still.
struct FBlendViewMemory : FPlayerViewMemory
{
    // LastView means nothing until the first CalcPlayerView for this controller has finished.
    bool bHasLastView = false;
    FMinimalViewInfo LastView;
    FMinimalViewInfo HeldView;
    // Serial of the blend HeldView was taken for; a different serial means it is out of date.
    uint32_t HeldForBlend = 0;
};

FBlendViewMemory& MemoryOf(const APlayerController& Controller)
{
    // Memory that is missing or of another type is replaced by a fresh one, which is why the
    // static_cast below is sound.
    if (auto* Memory = dynamic_cast<FBlendViewMemory*>(Controller.GetViewMemory()))
    {
        return *Memory;
    }
    Controller.SetViewMemory(std::make_unique<FBlendViewMemory>());
    return static_cast<FBlendViewMemory&>(*Controller.GetViewMemory());
}

// Where the blend under way starts from: the held view, or the outgoing target's view as it moves.
FMinimalViewInfo OutgoingView(const APlayerController& Controller, float DeltaTime, const FMinimalViewInfo& Incoming,
                              FBlendViewMemory& Memory)
{
    const FViewTargetBlend& Blend = Controller.GetViewTargetBlend();
    if (Blend.bFromHeldView && Memory.HeldForBlend == Blend.Serial)
    {
        return Memory.HeldView;
    }
    // Starting from the incoming view covers an outgoing actor that is gone: the blend then runs
    // between two equal views and no jump shows.
    FMinimalViewInfo View = Incoming;
    if (const AActor* Outgoing = Blend.Outgoing.Get(); Outgoing && !Outgoing->IsActorBeingDestroyed())
    {
        CalcActorView(*Outgoing, &Controller, DeltaTime, View);
    }
    if (Blend.bFromHeldView)
    {
        // Taken once, at the blend's first view: what the player saw last, else the outgoing view now.
        Memory.HeldForBlend = Blend.Serial;
        Memory.HeldView = Memory.bHasLastView ? Memory.LastView : View;
    }
    return Blend.bFromHeldView ? Memory.HeldView : View;
}
} // namespace

// Returns false and leaves OutView alone if there is no view target.
bool CalcPlayerView(const APlayerController& Controller, float DeltaTime, FMinimalViewInfo& OutView)
{
    const AActor* Target = Controller.GetViewTarget();
    if (!Target)
    {
        return false;
    }
    FBlendViewMemory& Memory = MemoryOf(Controller);
    // The target's view must be ready before the blend, because OutgoingView also uses it as its
    // fallback.
    CalcActorView(*Target, &Controller, DeltaTime, OutView);
    if (const FViewTargetBlend& Blend = Controller.GetViewTargetBlend(); Blend.IsBlending())
    {
        OutView = BlendViews(OutgoingView(Controller, DeltaTime, OutView, Memory), OutView, Blend.GetAlpha());
    }
    // Stored after blending, so a held blend that interrupts another starts from the mixed view on
    // screen and not from either target.
    Memory.LastView = OutView;
    Memory.bHasLastView = true;
    return true;
}

void CalcActorView(const AActor& Target, const APlayerController*, float DeltaTime, FMinimalViewInfo& OutView)
{
    // The first camera in component order that passes all the tests wins. It receives OutView as
    // the caller left it; the reset below is only for actors without such a camera.
    for (const UActorComponent* Component : Target.GetComponents())
    {
        const auto* Camera = Cast<UCameraComponent>(Component);
        if (Camera && Camera->IsActive() && Camera->IsRegistered() && !Camera->IsGarbage())
        {
            Camera->GetCameraView(DeltaTime, OutView);
            return;
        }
    }
    OutView = FMinimalViewInfo();
    if (const auto* Pawn = Cast<APawn>(&Target))
    {
        OutView.Location = Pawn->GetPawnViewLocation();
        // A pawn with a controller looks where it is steered, which can differ from where its body
        // faces.
        OutView.Rotation = Pawn->GetController() ? Pawn->GetControlRotation() : Pawn->GetActorRotation();
        return;
    }
    OutView.Location = Target.GetActorLocation();
    OutView.Rotation = Target.GetActorRotation();
}
} // namespace VNView

void FFreeCamera::PlaceInWorld(const UWorld& World)
{
    ViewInfo = FMinimalViewInfo();
    const UActorRegistry* Registry = World.GetActorRegistry();
    const std::vector<APlayerStart*> Starts = Registry ? Registry->GetAll<APlayerStart>() : std::vector<APlayerStart*>();
    if (!Starts.empty())
    {
        // Starts 64 units above the first player start and takes only its yaw, so the view is
        // level. Without a registry or a start the default view stays.
        ViewInfo.Location = Starts.front()->GetActorLocation() + FVector(0.0, 0.0, 64.0);
        ViewInfo.Rotation = FRotator(0.0, Starts.front()->GetActorRotation().Yaw, 0.0);
    }
}

void FFreeCamera::Update(const FInputState& Input, float DeltaTime)
{
    // A reference into ViewInfo, so the movement below already follows this frame's turn.
    FRotator& Rotation = ViewInfo.Rotation;
    Rotation.Yaw = FRotator::NormalizeAxis(Rotation.Yaw + Input.GetAxisValue(EKeys::MouseX) * DegreesPerCount);
    // Stopping at 89 degrees keeps the view from tipping over the vertical: 88 plus 3 gives 89.
    Rotation.Pitch = FMath::Clamp(Rotation.Pitch + Input.GetAxisValue(EKeys::MouseY) * DegreesPerCount, -89.0, 89.0);
    Rotation.Roll = 0.0;

    auto Axis = [&](const FKey& Plus, const FKey& Minus) {
        // Opposite keys held together cancel to 0.
        return (Input.IsKeyDown(Plus) ? 1.0 : 0.0) - (Input.IsKeyDown(Minus) ? 1.0 : 0.0);
    };
    // Forward follows the pitch, so W climbs when looking up, while E and Q move along the world's
    // up axis.
    const FVector Move = Rotation.GetForwardVector() * Axis(EKeys::W, EKeys::S) +
                         Rotation.GetRightVector() * Axis(EKeys::D, EKeys::A) + FVector::UpVector * Axis(EKeys::E, EKeys::Q);
    const bool bFast = Input.IsKeyDown(EKeys::LeftShift) || Input.IsKeyDown(EKeys::RightShift);
    // A negative DeltaTime counts as 0, so the camera cannot run backwards.
    const double Step = static_cast<double>(Speed) * (bFast ? FastFactor : 1.0f) * FMath::Max(DeltaTime, 0.0f);
    // Normalising keeps diagonals at the same speed: W and D together would otherwise move about
    // 1.41 times as far.
    ViewInfo.Location += Move.GetSafeNormal() * Step;
}
