// AVNDropBlocker: a box a level designer places over a lake, a town or an
// interior so that nobody who leaves a trip is ever dropped inside it. The box
// has no collision; a flat tinted plate shows its footprint. The blocker owns
// both components; the drop-point search only asks it Contains.
#pragma once
#include "World/Actor.h"

#include "Core/Color.h"

class UBoxComponent;
class UStaticMeshComponent;

class AVNDropBlocker : public AActor
{
    VN_CLASS(AVNDropBlocker, AActor)
public:
    AVNDropBlocker();
    void BeginPlay() override;

    // Sizes the plate to the box's footprint and tints it with LookColour.
    void ApplyLook();
    // The point in the (rotated, scaled) box, its border included.
    bool Contains(const FVector& Point) const;

    FLinearColor LookColour = FLinearColor(0.05f, 0.2f, 0.6f, 1.0f);
    UBoxComponent* Box = nullptr;
    UStaticMeshComponent* Look = nullptr;
};
