#include "Vorna/Crafting/VNSmithComponent.h"

#include "Net/NetReplication.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UVNSmithComponent,
    VN_FIELD(WorkingAt))
VN_REPLICATION(UVNSmithComponent, VN_REP(WorkingAt))

UVNSmithComponent::UVNSmithComponent()
{
    bCanEverTick = false;
    SetIsReplicated(true);
}
