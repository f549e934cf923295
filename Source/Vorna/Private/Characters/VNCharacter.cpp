#include "Characters/VNCharacter.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(AVNCharacter)

AVNCharacter::AVNCharacter()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}
