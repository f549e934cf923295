/*
 * Registers the post process component class with the reflection system.
 */
#include "Render/PostProcessComponent.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UPostProcessComponent)
