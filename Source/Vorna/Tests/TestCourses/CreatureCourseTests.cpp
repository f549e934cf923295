// The creature course with the shipped creature kinds: a pen for each kind and
// one for an elite, signed with the kind; on the server a creature in each pen
// that a player wakes by stepping onto its plate, that lets go past its leash
// and goes home, that rises again after it dies, and that goes with the course.
#include "Characters/CharacterTestWorld.h"
#include "CoursePieces.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/TestCourses/VNCreatureCourse.h"

#include "Framework/PlayerController.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vorna::CourseTest;

// The course stands at the origin, and the player waits at X -600, off the plates, so the
// creatures start asleep. Tests move the player with StandAt and then ask the course which
// creature each pen holds and whom it is after.
class FCreatureCourseTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        Course = World->SpawnActor<AVNCreatureCourse>(FTransform(FVector(0.0, 0.0, 0.0)));
        Player = SpawnCharacter(FVector(-600.0, 0.0, 0.0));
        Controller = World->SpawnActor<APlayerController>();
        Controller->Possess(Player);
        Step(2);
    }

    const UVNCreatureSettings& Creatures() const { return *GetDefault<UVNCreatureSettings>(); }
    int32 Kinds() const { return static_cast<int32>(Creatures().Kinds.size()); }

    void StandAt(const FVector& Feet)
    {
        // TeleportTo places the actor's centre, which is about 92 cm above its feet, so 95 sets
        // the player down just clear of the floor.
        Player->TeleportTo(Feet + FVector(0.0, 0.0, 95.0), Player->GetActorRotation());
        // The course looks at its plates only once per check interval. Two intervals make sure
        // that a check has run since the player moved.
        Step(FramesFor(AVNCreatureCourse::CheckInterval * 2.0));
    }

    AVNCreatureCourse* Course = nullptr;
    AVNCharacter* Player = nullptr;
    APlayerController* Controller = nullptr;
};
} // namespace

TEST_F(FCreatureCourseTest, EveryKindHasAPenSignedWithItsNameAndAnEliteOneMore)
{
    ASSERT_GT(Kinds(), 0);
    ASSERT_EQ(Course->NumPens(), Kinds() + 1);
    for (int32 Pen = 0; Pen < Course->NumPens(); ++Pen)
    {
        // The elite's pen comes after the pens of the kinds, so its index equals the number of
        // kinds. With three kinds, pens 0 to 2 are plain and pen 3 is the elite.
        const bool bElite = Pen == Kinds();
        // The elite is of the first kind, so its pen reads entry 0. Its own pen number would run
        // past the end of the list.
        const FVNCreatureKind& Kind = Creatures().Kinds[static_cast<size_t>(bElite ? 0 : Pen)];
        SCOPED_TRACE(Kind.Name);
        // The whole text has to match, so the elite's sign is the first kind's name with "Elite "
        // before it and can't be mistaken for that kind's plain sign.
        EXPECT_NE(LabelWithText(*Course, (bElite ? "Elite " : "") + Kind.Name), nullptr);
        const AVNCreature* Creature = Course->CreatureOf(Pen);
        ASSERT_NE(Creature, nullptr) << "a creature stands in every pen";
        EXPECT_EQ(Creature->KindIndex, bElite ? 0 : Pen);
        EXPECT_EQ(Creature->bElite, bElite);
        EXPECT_LT(FVector::Dist2D(Creature->GetActorLocation(), Course->PenAt(Pen)), 50.0);
        EXPECT_EQ(Creature->GetTarget(), nullptr) << "asleep while nobody stands on its plate";
    }
}

TEST_F(FCreatureCourseTest, SteppingOntoAPlateWakesThatPensCreatureUntilThePlayerGoesBeyondItsLeash)
{
    const int32 Pen = 1;
    StandAt(Course->PenAt(Pen) + FVector(0.0, -300.0, 10.0));
    AVNCreature* Creature = Course->CreatureOf(Pen);
    ASSERT_NE(Creature, nullptr);
    EXPECT_EQ(Creature->GetTarget(), Player);
    // The other pens are checked as well, since a plate that woke every creature would pass the
    // check on this pen alone.
    for (int32 Other = 0; Other < Course->NumPens(); ++Other)
    {
        if (Other != Pen)
        {
            EXPECT_EQ(Course->CreatureOf(Other)->GetTarget(), nullptr) << "pen " << Other << " sleeps on";
        }
    }
    // Going 600 cm further than half the plate's depth leaves the plate but not the leash.
    // Stepping onto the plate starts the fight, and only the leash ends it.
    StandAt(Course->PenAt(Pen) + FVector(0.0, -AVNCreatureCourse::PlateDepth * 0.5 - 600.0, 0.0));
    EXPECT_EQ(Creature->GetTarget(), Player) << "off the plate but within the leash: still fought";
    StandAt(FVector(-5000.0, -3000.0, 0.0));
    EXPECT_EQ(Creature->GetTarget(), nullptr) << "beyond the leash: let go";
    // The creature is put 900 cm from its place by hand, so the way home is tested however far it
    // had followed the player. It has to be without a target by now.
    Creature->TeleportTo(Course->PenAt(Pen) + FVector(0.0, -900.0, 150.0), Creature->GetActorRotation());
    // The extra half second lets the check that sends it home fall after the waiting time is up.
    Step(FramesFor(AVNCreatureCourse::HomeAfterSeconds + 0.5));
    EXPECT_LT(FVector::Dist2D(Creature->GetActorLocation(), Course->PenAt(Pen)), 50.0) << "and back at its place";
}

TEST_F(FCreatureCourseTest, ACreatureThatDiesRisesAgainInItsPen)
{
    const int32 Pen = 0;
    // The first creature is destroyed during the test. A weak pointer can still be asked about it
    // afterwards, where a plain pointer would dangle.
    TWeakObjectPtr<AVNCreature> First = Course->CreatureOf(Pen);
    ASSERT_TRUE(First.IsValid());
    // A million points of damage are meant to outweigh the health of whichever kind comes first in
    // the settings.
    First->HealthComp->ApplyDamage(1.0e6f, Player);
    Step(1);
    // The pen reports no creature from the moment of death, although the dying actor may still be
    // in the world.
    EXPECT_EQ(Course->CreatureOf(Pen), nullptr) << "gone while it dies";
    // Its death clip plays out well within that time.
    Step(FramesFor(AVNCreatureCourse::RiseAgainSeconds + 2.0 * AVNCreatureCourse::CheckInterval));
    AVNCreature* Again = Course->CreatureOf(Pen);
    ASSERT_NE(Again, nullptr);
    EXPECT_FALSE(First.IsValid()) << "the one that died is gone";
    EXPECT_EQ(Again->State, EVNCreatureState::Emerging) << "rising out of its rift";
    // Pen 0 belongs to kind 0, so the pen's number is also the kind that has to come back.
    EXPECT_EQ(Again->KindIndex, Pen);
    EXPECT_LT(FVector::Dist2D(Again->GetActorLocation(), Course->PenAt(Pen)), 50.0);
}

TEST_F(FCreatureCourseTest, TheCreaturesGoWithTheCourse)
{
    std::vector<TWeakObjectPtr<AVNCreature>> Creatures;
    for (int32 Pen = 0; Pen < Course->NumPens(); ++Pen)
    {
        // The pointers are gathered before the course is destroyed, because afterwards there is no
        // course to ask for its creatures.
        Creatures.emplace_back(Course->CreatureOf(Pen));
    }
    Course->Destroy();
    Step(1);
    for (const TWeakObjectPtr<AVNCreature>& Creature : Creatures)
    {
        EXPECT_FALSE(Creature.IsValid());
    }
}
