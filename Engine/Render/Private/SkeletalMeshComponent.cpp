#include "Render/SkeletalMeshComponent.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(USkeletalMeshComponent)

USkeletalMeshComponent::USkeletalMeshComponent()
{
    bCanEverTick = true;
}

void USkeletalMeshComponent::SetAnimInstanceClass(UClass* Class)
{
    if (AnimScriptInstance)
    {
        AnimScriptInstance->DestroyObject();
        AnimScriptInstance = nullptr;
    }
    if (Class && Class->IsChildOf(UAnimInstance::StaticClass()))
    {
        AnimScriptInstance = NewObject<UAnimInstance>(this, Class);
    }
}

void USkeletalMeshComponent::TickComponent(float DeltaTime)
{
    Super::TickComponent(DeltaTime);
    // Advanced whether or not anything draws the mesh.
    if (AnimScriptInstance)
    {
        AnimScriptInstance->Tick(DeltaTime);
    }
}
