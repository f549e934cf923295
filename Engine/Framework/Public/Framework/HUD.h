// AHUD: the heads-up display of one local player controller.
#pragma once
#include "World/Actor.h"

class APlayerController;

class AHUD : public AActor
{
    VN_CLASS(AHUD, AActor)
public:
    APlayerController* GetOwningPlayerController() const;
};
