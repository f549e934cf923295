/*
 * Checks how time is shared out among nested FScopedFrameStat scopes and which
 * FFrameStatsRecording receives it. FClockOverride moves time by hand, so the expected seconds are
 * sums of the Advance calls. Time belongs to the innermost open scope, and recordings nest in the
 * same way, with the newest one collecting.
 */
#include "Core/Clock.h"
#include "Core/FrameStats.h"

#include <gtest/gtest.h>

namespace
{
const FFrameStat OuterStat("FrameStatsTestOuter");
const FFrameStat InnerStat("FrameStatsTestInner");
// A second stat under the outer one's name: a share reported by name sums both.
const FFrameStat OuterTwinStat("FrameStatsTestOuter");
} // namespace

TEST(FrameStats, InnerScopesKeepTheirOwnTime)
{
    FClockOverride Clock(10.0, 0);
    FFrameStatsRecording Recording;
    {
        const FScopedFrameStat Outer(OuterStat);
        Clock.Advance(0.001);
        {
            const FScopedFrameStat Inner(InnerStat);
            Clock.Advance(0.004);
            {
                // The same share again inside: counted once, not twice.
                const FScopedFrameStat Again(InnerStat);
                Clock.Advance(0.002);
            }
        }
        Clock.Advance(0.003);
    }
    // Outer keeps 0.001 + 0.003 and Inner gets 0.004 + 0.002. The 0.006 spent inside Inner isn't
    // added to Outer as well.
    EXPECT_NEAR(Recording.Seconds(OuterStat), 0.004, 1e-9);
    EXPECT_NEAR(Recording.Seconds(InnerStat), 0.006, 1e-9);
    {
        const FScopedFrameStat Twin(OuterTwinStat);
        Clock.Advance(0.005);
    }
    // The name sums both stats, 0.004 + 0.005, whereas asking by stat object gives one share.
    EXPECT_NEAR(Recording.Seconds(std::string("FrameStatsTestOuter")), 0.009, 1e-9);
    EXPECT_EQ(Recording.Seconds(std::string("NoSuchShare")), 0.0);
    Recording.Reset();
    EXPECT_EQ(Recording.Seconds(OuterStat), 0.0);
    EXPECT_EQ(Recording.Seconds(InnerStat), 0.0);
}

TEST(FrameStats, OnlyTheInnermostLiveRecordingCollects)
{
    FClockOverride Clock(10.0, 0);
    {
        // Nobody records: the scope leaves nothing behind for a later recording.
        const FScopedFrameStat Unseen(OuterStat);
        Clock.Advance(1.0);
    }
    EXPECT_EQ(FFrameStatsRecording::Current(), nullptr);
    FFrameStatsRecording Outer;
    {
        FFrameStatsRecording Inner;
        EXPECT_EQ(FFrameStatsRecording::Current(), &Inner);
        // Declared after Inner, this scope closes first, so its 0.25 is handed over while Inner is
        // still the current recording.
        const FScopedFrameStat Scope(OuterStat);
        Clock.Advance(0.25);
    }
    EXPECT_EQ(FFrameStatsRecording::Current(), &Outer);
    EXPECT_EQ(Outer.Seconds(OuterStat), 0.0);
    {
        const FScopedFrameStat Scope(OuterStat);
        Clock.Advance(0.5);
    }
    EXPECT_NEAR(Outer.Seconds(OuterStat), 0.5, 1e-9);
}

TEST(FrameStats, EveryStatIsListedOnceUnderItsIndex)
{
    const std::vector<const FFrameStat*>& All = FFrameStat::All();
    for (size_t Index = 0; Index < All.size(); ++Index)
    {
        EXPECT_EQ(All[Index]->GetIndex(), static_cast<int32>(Index)) << All[Index]->GetName();
    }
    // The index doubles as the position in All(), so a stat can be found without a search.
    EXPECT_EQ(All[static_cast<size_t>(InnerStat.GetIndex())], &InnerStat);
}
