/*
 * Gives the test types their reflection data and implements the witness's note. A member has to be
 * listed here to be found by name through its class or struct, as the field table tests do with
 * Count, Kind and Health.
 */
#include "TestTypes.h"

#include "Object/Reflection.h"
#include "Object/WeakObjectPtr.h"

VN_IMPLEMENT_STRUCT(FTestChoice, VN_FIELD(Attack), VN_FIELD(Weight))

VN_IMPLEMENT_STRUCT(FTestKind, VN_FIELD(Name), VN_FIELD(Health), VN_FIELD(ModelScale), VN_FIELD(bSpawns),
                    VN_FIELD(Colour), VN_FIELD(ModelOffset), VN_FIELD(Widths), VN_FIELD(Choices))

VN_IMPLEMENT_CLASS(UTestSettings, VN_FIELD(bEnabled), VN_FIELD(Count), VN_FIELD(Tier), VN_FIELD(Speed),
                   VN_FIELD(Precise), VN_FIELD(Attack), VN_FIELD(Title), VN_FIELD(Zone), VN_FIELD(Offset),
                   VN_FIELD(Facing), VN_FIELD(Tint), VN_FIELD(Mesh), VN_FIELD(AnimClass), VN_FIELD(Boss),
                   VN_FIELD(Kinds), VN_FIELD(Names))

VN_IMPLEMENT_CLASS(UTestThing, VN_FIELD(Value))
VN_IMPLEMENT_CLASS(UTestMarked, VN_FIELD(Count), VN_FIELD(Kind), VN_FIELD(Target))
VN_IMPLEMENT_CLASS(UTestSubThing)
VN_IMPLEMENT_CLASS(UTestWitness)
VN_IMPLEMENT_CLASS(UTestWitnessedThing)

void UTestWitness::BeginDestroy()
{
    const UObject* Outer = GetOuter();
    const UTestThing* Thing = Cast<UTestThing>(Outer);
    // Asked with a weak pointer made at this moment, so it tells whether the outer can still be
    // found while the witness goes.
    const bool bFound = TWeakObjectPtr<UObject>(Outer).IsValid();
    // An outer that is not a UTestThing makes the cast null and reads "nothing"; the outer itself
    // must exist, as its class is read unconditionally.
    Seen.push_back(GetName() + " sees a " + Outer->GetClass()->GetName() + " holding " +
                   (Thing ? std::to_string(Thing->Value) : std::string("nothing")) + (bFound ? ", still found" : ", marked"));
}
