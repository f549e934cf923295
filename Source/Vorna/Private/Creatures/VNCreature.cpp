#include "Vorna/Creatures/VNCreature.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNCreatureSettings.h"

#include "Net/NetReplication.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(AVNCreature,
    VN_FIELD(State),
    VN_FIELD(KindIndex),
    VN_FIELD(bElite),
    VN_FIELD(HealthComp))
VN_REPLICATION(AVNCreature, VN_REP(State), VN_REP(KindIndex), VN_REP(bElite))

AVNCreature::AVNCreature()
{
    HealthComp = CreateDefaultSubobject<UVNHealthComponent>("Health");
}

void AVNCreature::SetKind(int32 InKindIndex)
{
    const UVNCreatureSettings* Settings = GetDefault<UVNCreatureSettings>();
    if (InKindIndex < 0 || InKindIndex >= static_cast<int32>(Settings->Kinds.size()))
    {
        return;
    }
    KindIndex = InKindIndex;
    Kind = Settings->Kinds[static_cast<size_t>(InKindIndex)];
}

void AVNCreature::SetTarget(APawn* NewTarget)
{
    if (NewTarget != Target.Get())
    {
        if (UVNCombatComponent* Previous = TargetCombat())
        {
            Previous->ReleaseAttackSlots(this);
        }
        Target = NewTarget;
    }
}

UVNCombatComponent* AVNCreature::TargetCombat() const
{
    const APawn* Pawn = Target.Get();
    return Pawn ? Pawn->FindComponentByClass<UVNCombatComponent>() : nullptr;
}

void AVNCreature::LetGoOfTarget()
{
    if (UVNCombatComponent* Held = TargetCombat())
    {
        Held->RemoveHolder(this);
        Held->ReleaseAttackSlots(this);
    }
    Target = nullptr;
}

void AVNCreature::Vanish()
{
    LetGoOfTarget();
    State = EVNCreatureState::Dead;
    Destroy();
}
