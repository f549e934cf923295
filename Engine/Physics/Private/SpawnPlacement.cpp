// Where a spawn may stand. The shape tested is the class's default root
// primitive (its geometry under the default's scale and the spawn's), with the
// default's object type and responses; a class without one always spawns.
#include "BulletCollisionScene.h"

#include "World/Actor.h"
#include "World/PrimitiveComponent.h"

namespace
{
// How far a blocked spawn may be moved to find room, cm.
constexpr double SpawnAdjustMaxDistance = 500.0;

const UPrimitiveComponent* DefaultRootPrimitive(UClass* Class)
{
    const auto* Defaults = Class ? dynamic_cast<const AActor*>(Class->GetDefaultObject()) : nullptr;
    return Defaults ? Cast<UPrimitiveComponent>(Defaults->GetRootComponent()) : nullptr;
}
} // namespace

bool UBulletCollisionScene::PlaceSpawn(UClass* Class, FTransform& InOutTransform, ESpawnActorCollisionHandlingMethod Method) const
{
    using EMethod = ESpawnActorCollisionHandlingMethod;
    if (Method == EMethod::Undefined || Method == EMethod::AlwaysSpawn)
    {
        return true;
    }
    const UPrimitiveComponent* Root = DefaultRootPrimitive(Class);
    FCollisionGeometry Local;
    if (!Root || !Root->IsQueryCollisionEnabled() || !Root->GetCollisionGeometry(Local))
    {
        return true;
    }
    FCollisionResponseParams Response(Root->GetCollisionResponses());
    FCollisionQuery Query;
    Query.Start = InOutTransform.GetLocation();
    Query.End = Query.Start;
    Query.Rotation = InOutTransform.GetRotation() * Root->GetRelativeRotation().Quaternion();
    Query.Shape = Local.Scaled(Root->GetRelativeScale3D() * InOutTransform.GetScale3D());
    Query.TraceChannel = Root->GetCollisionObjectType();
    Query.ResponseParams = &Response;
    if (!Overlap(Query, nullptr, true))
    {
        return true;
    }
    const bool bMayAdjust = Method == EMethod::AdjustIfPossibleButAlwaysSpawn || Method == EMethod::AdjustIfPossibleButDontSpawnIfColliding;
    FVector Free;
    if (bMayAdjust && FindFreeLocation(Query, SpawnAdjustMaxDistance, Free))
    {
        InOutTransform.SetLocation(Free);
        return true;
    }
    return Method == EMethod::AdjustIfPossibleButAlwaysSpawn;
}
