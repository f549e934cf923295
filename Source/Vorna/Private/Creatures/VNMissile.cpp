#include "Vorna/Creatures/VNMissile.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(AVNMissile)

AVNMissile::AVNMissile()
{
    SetReplicates(true);
}
