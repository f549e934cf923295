#include "Render/SkeletalMeshComponent.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(USkeletalMeshComponent)
