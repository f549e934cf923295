// UShapeComponent: the base of the simple collision shapes (box, sphere,
// capsule, cylinder). A shape starts with the "OverlapAllDynamic" profile and
// tells the collision scene itself when its size changes. Sizes are
// centimetres before the component's scale.
#pragma once
#include "World/PrimitiveComponent.h"

class UShapeComponent : public UPrimitiveComponent
{
    VN_CLASS(UShapeComponent, UPrimitiveComponent)
public:
    UShapeComponent();
};
