// The montage player: blend weights, rates, loop counts, stopping a slot, and
// the single-clip player that loops underneath.
#include "Animation/AnimInstance.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test a fresh instance and a one-second clip, so clip positions in the tests read as
// fractions of the clip.
class FAnimInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Instance = NewObject<UAnimInstance>();
        // The instance is the clip's outer, so it has to be made first.
        Clip = NewObject<UAnimSequence>(Instance);
        Clip->SetPlayLength(1.0f);
    }
    void TearDown() override { Instance->DestroyObject(); }

    // Runs separate ticks of the given length rather than one long one, so loops and fades are
    // crossed step by step.
    void Tick(float Seconds, int32 Steps = 1)
    {
        for (int32 Step = 0; Step < Steps; ++Step)
        {
            Instance->Tick(Seconds);
        }
    }

    UAnimInstance* Instance = nullptr;
    UAnimSequence* Clip = nullptr;
};
} // namespace

TEST_F(FAnimInstanceTest, AMontageBlendsInPlaysAtItsRateAndBlendsOutAtItsEnd)
{
    UAnimMontage* Montage = Instance->PlaySlotAnimationAsDynamicMontage(Clip, "DefaultSlot", 0.1f, 0.2f, 2.0f, 1);
    ASSERT_EQ(Instance->GetCurrentActiveMontage(), Montage);
    Tick(0.05f);
    // Blending runs on real seconds, 0.05 of 0.1, while the position runs at the play rate, 0.05 *
    // 2 = 0.1.
    EXPECT_NEAR(Montage->GetBlendWeight(), 0.5f, 1e-5f);
    EXPECT_NEAR(Instance->Montage_GetPosition(Montage), 0.1f, 1e-5f);
    // Ten ticks in all make 0.5 seconds, which at rate 2 is the whole clip. The blend-out only
    // starts here, so the weight is still 1 although the montage no longer counts as active.
    Tick(0.05f, 9);
    EXPECT_EQ(Instance->GetCurrentActiveMontage(), nullptr) << "one second of clip at rate 2 ends after half a second";
    EXPECT_FALSE(Instance->Montage_IsPlaying(Montage));
    EXPECT_NEAR(Montage->GetBlendWeight(), 1.0f, 1e-5f);
    Tick(0.1f);
    // 0.1 of the 0.2 seconds of blend-out are left.
    EXPECT_NEAR(Montage->GetBlendWeight(), 0.5f, 1e-4f) << "halfway through its blend-out";
}

TEST_F(FAnimInstanceTest, ALoopCountPlaysThroughThatOftenAndARateOfZeroHoldsThePose)
{
    UAnimMontage* Montage = Instance->PlaySlotAnimationAsDynamicMontage(Clip, "DefaultSlot", 0.0f, 0.0f, 1.0f, 3);
    // 2.5 seconds are two full passes and half of the third. Steps of 0.25 are exact in binary, so
    // no rounding builds up.
    Tick(0.25f, 10);
    ASSERT_EQ(Instance->GetCurrentActiveMontage(), Montage);
    EXPECT_NEAR(Instance->Montage_GetPosition(Montage), 0.5f, 1e-5f) << "in its third time through";
    Instance->Montage_SetPlayRate(Montage, 0.0f);
    // Five seconds at rate 0 would be enough to finish the montage if time still moved it.
    Tick(0.25f, 20);
    EXPECT_NEAR(Instance->Montage_GetPosition(Montage), 0.5f, 1e-5f);
    Instance->Montage_SetPlayRate(Montage, 1.0f);
    // 0.75 seconds is more than the half pass left, and with a blend-out of 0 nothing lingers.
    Tick(0.25f, 3);
    EXPECT_EQ(Instance->GetCurrentActiveMontage(), nullptr);
}

TEST_F(FAnimInstanceTest, StoppingTheSlotOrPlayingAnotherClipOnItEndsTheMontage)
{
    // 100000 loops cannot run out during the test, so only the second montage can be what ends the
    // first. No tick lies between them: the stop shows at once.
    UAnimMontage* First = Instance->PlaySlotAnimationAsDynamicMontage(Clip, "DefaultSlot", 0.1f, 0.15f, 1.0f, 100000);
    UAnimMontage* Second = Instance->PlaySlotAnimationAsDynamicMontage(Clip, "DefaultSlot", 0.1f, 0.15f, 1.0f, 1);
    EXPECT_FALSE(Instance->Montage_IsPlaying(First));
    EXPECT_EQ(Instance->GetCurrentActiveMontage(), Second);
    Instance->StopSlotAnimation(0.15f, "DefaultSlot");
    // Stopping takes effect before any tick: a montage that is blending out is not the active one.
    EXPECT_EQ(Instance->GetCurrentActiveMontage(), nullptr);
    EXPECT_EQ(Instance->PlaySlotAnimationAsDynamicMontage(nullptr, "DefaultSlot", 0.1f, 0.15f), nullptr);
    Tick(0.2f);
    EXPECT_FALSE(Instance->Montage_IsPlaying(Second)) << "gone after its blend-out";
}

TEST_F(FAnimInstanceTest, TheSingleClipPlayerLoopsOrStopsAtTheEnd)
{
    Instance->PlayClip(Clip, true, 1.0f);
    Tick(0.4f, 3);
    // 1.2 seconds on a looping one-second clip wrap round to 0.2.
    EXPECT_NEAR(Instance->GetClipPosition(), 0.2f, 1e-5f);
    Instance->PlayClip(Clip, false, 2.0f);
    Tick(0.4f, 3);
    // Without looping, 1.2 seconds at rate 2 would reach 2.4, but the position holds at the clip's
    // end.
    EXPECT_NEAR(Instance->GetClipPosition(), 1.0f, 1e-5f);
}

TEST_F(FAnimInstanceTest, ANewClipFadesInOverItsBlendTimeAndThenDropsTheOnesBeneath)
{
    UAnimSequence* Other = NewObject<UAnimSequence>(Instance);
    Other->SetPlayLength(2.0f);
    Instance->PlayClip(Clip, true);
    ASSERT_EQ(Instance->GetBaseClips().size(), 1u);
    EXPECT_FLOAT_EQ(Instance->GetBaseClips().back().GetBlendWeight(), 1.0f) << "the first clip needs nothing to fade from";

    Instance->PlayClip(Other, true, 1.0f, 0.2f);
    ASSERT_EQ(Instance->GetBaseClips().size(), 2u);
    EXPECT_EQ(Instance->GetClip(), Other);
    Tick(0.05f);
    // 0.05 of the 0.2 second fade. The newest clip is at the back of the list and the one it
    // replaces at the front.
    EXPECT_NEAR(Instance->GetBaseClips().back().GetBlendWeight(), 0.25f, 1e-5f);
    EXPECT_NEAR(Instance->GetBaseClips().front().Position, 0.05f, 1e-5f) << "the clip fading out plays on";
    // These three ticks complete the 0.2 seconds, and at full weight the older clip is dropped.
    Tick(0.05f, 3);
    ASSERT_EQ(Instance->GetBaseClips().size(), 1u) << "fully in, it hides the clip before";
    EXPECT_EQ(Instance->GetBaseClips().front().Clip, Other);

    Instance->PlayClip(Clip, true, 1.0f, 0.0f);
    EXPECT_EQ(Instance->GetBaseClips().size(), 1u) << "a blend time of 0 switches at once";
    // No tick runs between the changes, so no fade can finish and only the cap of four keeps the
    // list short. The last pass, Change 9, is odd and so leaves Clip playing.
    for (int32 Change = 0; Change < 10; ++Change)
    {
        Instance->PlayClip(Change % 2 ? Clip : Other, true);
    }
    EXPECT_LE(Instance->GetBaseClips().size(), 4u) << "quick changes keep only the latest few clips";
    EXPECT_EQ(Instance->GetClip(), Clip);
    Instance->SetClipRate(3.0f);
    EXPECT_FLOAT_EQ(Instance->GetClipRate(), 3.0f);
    // The front entry is an older clip still fading out, which keeps the rate it was started with.
    EXPECT_FLOAT_EQ(Instance->GetBaseClips().front().Rate, 1.0f) << "the rate steers only the clip playing";
}
