// AVNBarrier: a glowing wall that rises out of a corridor's floor ahead of a
// travelling party and blocks the way until the players shoot it down. The
// pathway spawns and sizes it (Configure); the barrier owns its wall, light and
// health. Only the size, the rise's start on the server's clock and the broken
// state replicate: every machine runs the rise, sinking, pulse and flash
// itself, from the server's clock so a late joiner sees the wall where it is.
#pragma once
#include "World/Actor.h"

#include "Object/Replicated.h"

#include "Core/Color.h"

class UMaterialInstanceDynamic;
class UPointLightComponent;
class USceneComponent;
class UStaticMeshComponent;
class UVNHealthComponent;

class AVNBarrier : public AActor
{
    VN_CLASS(AVNBarrier, AActor)
public:
    AVNBarrier();
    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // Server: width and height (cm) of the corridor, health (at least 1).
    void Configure(float Width, float Height, float Health);
    void OnRep_Size();
    void OnRep_Down();
    void OnHit(float Damage, AActor* Instigator);
    void OnBroken(AActor* Instigator);

    // Standing or rising, not yet broken.
    bool IsStanding() const { return !bDown; }
    float GetRiseClock() const { return RiseClock; }
    float GetFlashLeft() const { return FlashLeft; }

    static inline const FLinearColor Colour = FLinearColor(0.42f, 0.12f, 0.85f, 1.0f);
    static inline const FLinearColor FlashColour = FLinearColor(1.0f, 0.85f, 1.0f, 1.0f);
    static constexpr float FlashSeconds = 0.08f;

    USceneComponent* Base = nullptr;
    UStaticMeshComponent* Wall = nullptr;
    UPointLightComponent* Glow = nullptr;
    UVNHealthComponent* HealthComp = nullptr;
    UMaterialInstanceDynamic* Tint = nullptr;
    // X = width, Y = height (cm); Z unused.
    TReplicated<FVector> WallSize = FVector(0.0, 0.0, 0.0);
    // The server's world time when the size was last given: where every machine's rise starts.
    TReplicated<double> RiseStartServerTime = 0.0;
    TReplicated<bool> bDown = false;

private:
    static float RiseSeconds();
    double ServerNow() const;
    void PlaceWall(double CentreZ);
    void StopBlocking();
    void UpdateTint();

    float RiseClock = 0.0f;
    float FlashLeft = 0.0f;
    double CreatedAt = 0.0;
};
