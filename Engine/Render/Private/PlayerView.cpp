#include "Render/PlayerView.h"

#include "Render/CameraComponent.h"

#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerStart.h"

#include "World/ActorRegistry.h"
#include "World/World.h"

#include "Input/InputState.h"

namespace VNView
{
bool CalcPlayerView(const APlayerController& Controller, float DeltaTime, FMinimalViewInfo& OutView)
{
    const AActor* Target = Controller.GetViewTarget();
    if (!Target)
    {
        return false;
    }
    CalcActorView(*Target, &Controller, DeltaTime, OutView);
    return true;
}

void CalcActorView(const AActor& Target, const APlayerController*, float DeltaTime, FMinimalViewInfo& OutView)
{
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
        ViewInfo.Location = Starts.front()->GetActorLocation() + FVector(0.0, 0.0, 64.0);
        ViewInfo.Rotation = FRotator(0.0, Starts.front()->GetActorRotation().Yaw, 0.0);
    }
}

void FFreeCamera::Update(const FInputState& Input, float DeltaTime)
{
    FRotator& Rotation = ViewInfo.Rotation;
    Rotation.Yaw = FRotator::NormalizeAxis(Rotation.Yaw + Input.GetAxisValue(EKeys::MouseX) * DegreesPerCount);
    Rotation.Pitch = FMath::Clamp(Rotation.Pitch + Input.GetAxisValue(EKeys::MouseY) * DegreesPerCount, -89.0, 89.0);
    Rotation.Roll = 0.0;

    auto Axis = [&](const FKey& Plus, const FKey& Minus) {
        return (Input.IsKeyDown(Plus) ? 1.0 : 0.0) - (Input.IsKeyDown(Minus) ? 1.0 : 0.0);
    };
    const FVector Move = Rotation.GetForwardVector() * Axis(EKeys::W, EKeys::S) +
                         Rotation.GetRightVector() * Axis(EKeys::D, EKeys::A) + FVector::UpVector * Axis(EKeys::E, EKeys::Q);
    const bool bFast = Input.IsKeyDown(EKeys::LeftShift) || Input.IsKeyDown(EKeys::RightShift);
    const double Step = static_cast<double>(Speed) * (bFast ? FastFactor : 1.0f) * FMath::Max(DeltaTime, 0.0f);
    ViewInfo.Location += Move.GetSafeNormal() * Step;
}
