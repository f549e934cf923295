// Small reflected types that exercise every field kind.
#pragma once
#include "Object/DeveloperSettings.h"
#include "Object/Object.h"
#include "Object/Replicated.h"
#include "Object/WeakObjectPtr.h"

#include "Core/Color.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"

#include <string>
#include <vector>

VN_ENUM(ETestAttack, uint8, Melee, Lunge, Grab)

struct FTestChoice
{
    VN_STRUCT(FTestChoice)
    ETestAttack Attack = ETestAttack::Melee;
    float Weight = 1.0f;
};

struct FTestKind
{
    VN_STRUCT(FTestKind)
    std::string Name;
    int32 Health = 10;
    float ModelScale = 1.0f;
    bool bSpawns = true;
    FLinearColor Colour = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
    FVector ModelOffset = FVector(0.0, 0.0, 0.0);
    TArray<float> Widths;
    TArray<FTestChoice> Choices;
};

class UTestSettings : public UDeveloperSettings
{
    VN_CLASS(UTestSettings, UDeveloperSettings)
public:
    bool bEnabled = true;
    int32 Count = 0;
    uint8 Tier = 0;
    float Speed = 0.0f;
    double Precise = 0.0;
    ETestAttack Attack = ETestAttack::Melee;
    std::string Title;
    FName Zone;
    FVector Offset = FVector(0.0, 0.0, 0.0);
    FRotator Facing = FRotator(0.0, 0.0, 0.0);
    FColor Tint = FColor(0, 0, 0, 255);
    FSoftObjectPath Mesh;
    FSoftClassPath AnimClass;
    FTestKind Boss;
    TArray<FTestKind> Kinds;
    TArray<std::string> Names;
};

class UTestThing : public UObject
{
    VN_CLASS(UTestThing, UObject)
public:
    int32 Value = 0;
    ~UTestThing() override
    {
        ++Destroyed;
        NameAtDestruction = GetName();
    }
    static inline int Destroyed = 0;
    // What the name read as while this base part was being destroyed.
    static inline std::string NameAtDestruction;
};

// Fields that tell their object when they change: a comparable value, a struct that is not, and
// a weak pointer.
class UTestMarked : public UObject
{
    VN_CLASS(UTestMarked, UObject)
public:
    TReplicated<int32> Count = 0;
    TReplicated<FTestKind> Kind;
    TReplicated<TWeakObjectPtr<UTestThing>> Target;
};

class UTestSubThing : public UTestThing
{
    VN_CLASS(UTestSubThing, UTestThing)
};

// Writes down, when it is destroyed, what it can still see of its outer: the outer's class,
// a value only a UTestThing has, and whether weak pointers still find the outer.
class UTestWitness : public UObject
{
    VN_CLASS(UTestWitness, UObject)
public:
    void BeginDestroy() override;
    static inline std::vector<std::string> Seen;
};

// Notes its own BeginDestroy among what its witnesses see.
class UTestWitnessedThing : public UTestThing
{
    VN_CLASS(UTestWitnessedThing, UTestThing)
public:
    void BeginDestroy() override { UTestWitness::Seen.push_back(GetName() + " begins to go"); }
};
