// The seal after a trip, for every way out under each penalty switch, and the
// seals kept per player id for a pawn that comes back.
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Travel/VNTravelSeals.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Object/Object.h"

#include <gtest/gtest.h>

namespace
{
// Makes a separate settings object, so the shared defaults stay untouched. The three cooldowns
// differ, so a seal that takes the wrong one shows in its seconds.
UVNGatewaySettings* Settings(bool bAbortPenalty, bool bDeathPenalty)
{
    UVNGatewaySettings* Made = NewObject<UVNGatewaySettings>();
    Made->UseCooldown = 5.0f;
    Made->AbortCooldown = 30.0f;
    Made->DeathCooldown = 45.0f;
    Made->bAbortPenalty = bAbortPenalty;
    Made->bDeathPenalty = bDeathPenalty;
    return Made;
}
} // namespace

TEST(TravelSeals, EachWayOutTakesItsCooldownUnderEachPenalty)
{
    struct FCase
    {
        const char* What;
        EVNWayOut WayOut;
        bool bAbortPenalty;
        bool bDeathPenalty;
        float Seconds;
        bool bPenalty;
    };
    // A way out whose penalty is switched off falls back to the 5 seconds of ordinary use, without
    // the penalty flag. Those rows leave the other switch on: "died, no death penalty" keeps the
    // abort penalty, so reading the wrong switch would give 30 instead of 5.
    const FCase Cases[] = {
        {"arrived", EVNWayOut::Arrived, true, true, 5.0f, false},
        {"arrived, no penalties", EVNWayOut::Arrived, false, false, 5.0f, false},
        {"aborted", EVNWayOut::Aborted, true, true, 30.0f, true},
        {"aborted, no abort penalty", EVNWayOut::Aborted, false, true, 5.0f, false},
        {"dropped out", EVNWayOut::DroppedOut, true, false, 30.0f, true},
        {"dropped out, no abort penalty", EVNWayOut::DroppedOut, false, true, 5.0f, false},
        {"died", EVNWayOut::Died, false, true, 45.0f, true},
        {"died, no death penalty", EVNWayOut::Died, true, false, 5.0f, false},
        {"gave up", EVNWayOut::GaveUp, true, true, 30.0f, true},
        {"gave up, no abort penalty", EVNWayOut::GaveUp, false, true, 5.0f, false},
    };
    for (const FCase& Case : Cases)
    {
        // Names the row in the output of a failed check, as all rows share the same two lines.
        SCOPED_TRACE(Case.What);
        const FVNSeal Seal = VNSealFor(Case.WayOut, *Settings(Case.bAbortPenalty, Case.bDeathPenalty));
        EXPECT_EQ(Seal.Seconds, Case.Seconds);
        EXPECT_EQ(Seal.bPenalty, Case.bPenalty);
    }
}

TEST(TravelSeals, EveryTripEndIsTheWayOutOfItsName)
{
    EXPECT_EQ(VNWayOutOf(EVNTripEnd::Arrived), EVNWayOut::Arrived);
    EXPECT_EQ(VNWayOutOf(EVNTripEnd::Aborted), EVNWayOut::Aborted);
    // A drop through the wall is the one end whose way out has a different name; it then takes the
    // abort cooldown.
    EXPECT_EQ(VNWayOutOf(EVNTripEnd::WallDrop), EVNWayOut::DroppedOut);
    EXPECT_EQ(VNWayOutOf(EVNTripEnd::Died), EVNWayOut::Died);
}

TEST(TravelSeals, AKeptSealShowsOnlyWhereItOutlastsTheOneShownAndIsForgottenOnceOver)
{
    FVNTravelSeals Seals;
    Seals.Keep("ann", 100.0, true);
    Seals.Keep("", 100.0, true);
    // A time of 0.0 stands for no kept seal, as for an unknown id.
    EXPECT_EQ(Seals.KeptUntil("ann"), 100.0);
    EXPECT_EQ(Seals.KeptUntil(""), 0.0) << "nobody's seal is kept";
    EXPECT_EQ(Seals.KeptUntil("bob"), 0.0);

    UVNTravellerComponent* Fresh = NewObject<UVNTravellerComponent>();
    // A fresh component shows no seal, so the kept one is taken over, its end together with its
    // penalty flag.
    Seals.RestoreOn(*Fresh, "ann");
    EXPECT_EQ(Fresh->Shown->SealedUntil, 100.0);
    EXPECT_TRUE(Fresh->Shown->bPenalty);
    UVNTravellerComponent* Later = NewObject<UVNTravellerComponent>();
    Later->Shown.Edit().SealedUntil = 150.0;
    // The shown seal ends at 150, after the kept 100, so it stays. The flag must stay as well, or
    // an ordinary seal would turn into a penalty.
    Seals.RestoreOn(*Later, "ann");
    EXPECT_EQ(Later->Shown->SealedUntil, 150.0);
    EXPECT_FALSE(Later->Shown->bPenalty);

    // At 99 the seal still has time to run and is kept; at 100.5 it is over and goes.
    Seals.ForgetEnded(99.0);
    EXPECT_EQ(Seals.KeptUntil("ann"), 100.0);
    Seals.ForgetEnded(100.5);
    EXPECT_EQ(Seals.KeptUntil("ann"), 0.0);
}
