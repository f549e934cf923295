// The creatures' clips: a hunched idle and run, a flinch, a fall, and a
// wind-up and attack for each way of striking. The wind-up is as short as
// the quickest kind's and holds its last pose, so no kind's strike starts
// before its wind-up clip has finished.
#include "ClipPoses.h"

#include <cmath>

namespace VNBody
{
namespace
{
// One stride cycle: about 3.85 m a second at the rig's size (a kind's RunClipSpeed is that
// times its height over the rig's).
constexpr float RunSeconds = 0.5f;
constexpr float WindUpSeconds = 0.4f;
constexpr float AttackSeconds = 0.5f;

void BothArms(FPose& Pose, float Forward, float Out, float Elbow)
{
    for (const char* Side : {"_l", "_r"})
    {
        Pose.Swing(std::string("upperarm") + Side, Forward);
        Pose.Raise(Side, Out);
        Pose.Swing(std::string("lowerarm") + Side, Elbow);
    }
}

// The strike's pose: Amount runs 0..1 through the wind-up, Blow 0..1 through the attack.
FPose StrikePose(EStrike Strike, float Amount, float Blow)
{
    FPose Pose;
    const float Arc = std::sin(Pi * Blow);
    switch (Strike)
    {
    case EStrike::Swing:
        Pose.Swing("spine", -10.0f * Amount + 35.0f * Blow, true);
        Pose.Swing("upperarm_r", 150.0f * Amount - 130.0f * Blow);
        Pose.Swing("lowerarm_r", 40.0f * Amount - 30.0f * Blow);
        Pose.Swing("upperarm_l", 30.0f * Amount);
        break;
    case EStrike::Lunge:
        Pose = Crouched(0.6f * Amount * (1.0f - Blow));
        Pose.Swing("spine", 40.0f * Arc, true);
        BothArms(Pose, 60.0f * Amount + 30.0f * Arc, 10.0f, 20.0f);
        Pose.Swing("thigh_l", -30.0f * Arc);
        Pose.Swing("thigh_r", -30.0f * Arc);
        Pose.PelvisShift[2] += 0.4f * Arc;
        break;
    case EStrike::Grab:
        Pose.Swing("spine", 10.0f * Amount + 15.0f * Blow, true);
        BothArms(Pose, 90.0f * Amount, 35.0f * Amount * (1.0f - Blow), 60.0f * Blow);
        break;
    case EStrike::Throw:
        Pose.Swing("spine", -15.0f * Amount + 45.0f * Blow, true);
        BothArms(Pose, 170.0f * Amount - 130.0f * Blow, 10.0f, 30.0f * Amount * (1.0f - Blow));
        break;
    case EStrike::Cast:
        Pose.Swing("head", -15.0f * Amount * (1.0f - Blow));
        BothArms(Pose, 40.0f * Amount + 50.0f * Blow, 70.0f * Amount * (1.0f - Blow), 0.0f);
        break;
    }
    return Pose;
}

std::vector<FClipRecipe> Recipes(EStrike Strike)
{
    return {
        {"Idle", 2.0f,
         [](float Phase, float) {
             FPose Pose;
             Pose.Swing("spine", 12.0f, true);
             Pose.Swing("chest", 3.0f * Wave(Phase), true);
             Pose.Swing("head", -10.0f);
             Pose.Raise("_l", 10.0f + 3.0f * Wave(Phase));
             Pose.Raise("_r", 10.0f + 3.0f * Wave(Phase));
             return Pose;
         }},
        {"Run", RunSeconds, [](float Phase, float) { return Stride(Phase, 35.0f, 60.0f, 25.0f, 18.0f, 0.05f); }},
        {"WindUp", WindUpSeconds,
         [Strike](float, float Time) { return StrikePose(Strike, Ease(Time, WindUpSeconds * 0.9f), 0.0f); }},
        {"Attack", AttackSeconds,
         [Strike](float, float Time) { return StrikePose(Strike, 1.0f, Ease(Time, AttackSeconds * 0.6f)); }},
        {"Hit", 0.4f,
         [](float Phase, float) {
             FPose Pose;
             const float Flinch = std::sin(Pi * Phase);
             Pose.Swing("spine", -25.0f * Flinch, true);
             Pose.Swing("head", -20.0f * Flinch);
             BothArms(Pose, 25.0f * Flinch, 20.0f * Flinch, 40.0f * Flinch);
             return Pose;
         }},
        {"Death", 1.2f,
         [](float, float Time) {
             const float Fall = Ease(Time, 0.8f);
             FPose Pose;
             Pose.Swing("pelvis", 85.0f * Fall, true);
             Pose.PelvisShift[1] = -0.8f * Fall;
             Pose.Swing("head", 20.0f * Fall);
             BothArms(Pose, 60.0f * Fall, 30.0f * Fall, 20.0f);
             return Pose;
         }},
    };
}
} // namespace

std::vector<FClip> BuildCreatureClips(EStrike Strike)
{
    std::vector<FClip> Clips;
    for (const FClipRecipe& Recipe : Recipes(Strike))
    {
        Clips.push_back(SampleClip(Recipe));
    }
    return Clips;
}
} // namespace VNBody
