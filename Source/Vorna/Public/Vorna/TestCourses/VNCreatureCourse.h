// AVNCreatureCourse: a practice ground for fighting the creatures, laid out as
// grey-box pieces: one pen per creature kind of the creature settings (and one
// more for an elite of the first kind that can be one), each with a plate in
// the kind's colour and a sign giving its name and how it fights. On the server
// a creature of the kind stands in each pen: a player who steps onto a pen's
// plate wakes it, it fights that player while they stay within reach of the
// pen and goes back to its place when they leave; one that dies rises again
// from a rift on its plate a few seconds later. The level that places the
// course owns it; the creatures belong to the world and go with the course.
#pragma once
#include "Vorna/TestCourses/VNGreyBox.h"

#include "Object/WeakObjectPtr.h"

#include "Core/CoreTypes.h"

#include <vector>

class APawn;
class AVNCreature;

class AVNCreatureCourse : public AVNGreyBox
{
    VN_CLASS(AVNCreatureCourse, AVNGreyBox)
public:
    AVNCreatureCourse();

    void BuildPieces() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // Pens side by side along +X, their plates on the +Y side of the aisle along X (cm).
    static constexpr double PenSpacing = 900.0;
    static constexpr double PlateLength = 700.0;
    static constexpr double PlateDepth = 800.0;
    static constexpr double PlateY = 600.0;
    // How far from its pen's plate a creature follows the player it fights (cm).
    static constexpr double Leash = 1500.0;
    static constexpr float RiseAgainSeconds = 4.0f;
    // A creature left alone this long away from its place is put back there.
    static constexpr float HomeAfterSeconds = 3.0f;
    static constexpr float CheckInterval = 0.25f;

    int32 NumPens() const;
    // The middle of pen Index's plate, on the floor, in the world.
    FVector PenAt(int32 Index) const;
    // Server: the live creature of pen Index; null while it is gone.
    AVNCreature* CreatureOf(int32 Index) const;

private:
    struct FPen
    {
        int32 Kind = 0;
        bool bElite = false;
        TWeakObjectPtr<AVNCreature> Creature;
        float GoneFor = 0.0f;
        float AloneFor = 0.0f;
    };

    // Which kind each pen holds, from the creature settings.
    static std::vector<FPen> LayOutPens();
    void BuildPen(int32 Index, const FPen& Pen);
    void Spawn(int32 Index, bool bRise);
    void Watch(int32 Index, float Seconds);
    // The pawn of a player standing on pen Index's plate, else the one its creature fights when
    // still within the leash; null for none.
    APawn* WakerOf(int32 Index) const;
    bool OnPlate(int32 Index, const FVector& Point, double Margin) const;

    std::vector<FPen> Pens;
};
