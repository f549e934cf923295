// The player's clips, each a pose function of time sampled at a fixed rate.
#include "ClipPoses.h"

#include <cmath>

namespace VNBody
{
namespace
{
// Each recipe holds a name, a length in seconds and a function of (Phase, Time). Cyclic clips read
// Phase, while Jump, Slide and Crouch read Time so that their easing is given in seconds whatever
// the clip's length.
const std::vector<FClipRecipe>& Recipes()
{
    // Built once, on the first call, and kept for the program's life, so the returned reference
    // stays valid. Run and Sprint share Stride; Sprint passes larger values throughout and a
    // shorter cycle.
    static const std::vector<FClipRecipe> List = {
        {"Idle", 2.0f,
         [](float Phase, float) {
             FPose Pose;
             Pose.Swing("chest", 2.0f * Wave(Phase), true);
             Pose.Raise("_l", 6.0f + 2.0f * Wave(Phase));
             Pose.Raise("_r", 6.0f + 2.0f * Wave(Phase));
             return Pose;
         }},
        {"Run", 0.8f, [](float Phase, float) { return Stride(Phase, 35.0f, 60.0f, 30.0f, 8.0f, 0.04f); }},
        {"Sprint", 0.6f, [](float Phase, float) { return Stride(Phase, 50.0f, 90.0f, 45.0f, 16.0f, 0.06f); }},
        {"Jump", 0.5f,
         [](float, float Time) {
             FPose Pose = Crouched(0.0f);
             // Tuck scales each swing below, so the legs and arms move together from the starting
             // pose.
             const float Tuck = Ease(Time, 0.3f);
             for (const char* Side : {"_l", "_r"})
             {
                 // Side[1] is the letter after the underscore. The left thigh gets 50 degrees and
                 // the right 20, which keeps the jump from looking symmetrical.
                 Pose.Swing(std::string("thigh") + Side, (Side[1] == 'l' ? 50.0f : 20.0f) * Tuck);
                 Pose.Swing(std::string("calf") + Side, -70.0f * Tuck);
                 Pose.Swing(std::string("upperarm") + Side, 140.0f * Tuck);
             }
             return Pose;
         }},
        {"Fall", 1.0f,
         [](float Phase, float) {
             FPose Pose;
             for (const char* Side : {"_l", "_r"})
             {
                 Pose.Raise(Side, 70.0f + 10.0f * Wave(Phase));
                 // The shift, 0 for the left and 0.5 for the right, keeps the two thighs from
                 // moving together.
                 Pose.Swing(std::string("thigh") + Side, 15.0f * Wave(Phase, Side[1] == 'l' ? 0.0f : 0.5f));
                 Pose.Swing(std::string("calf") + Side, -20.0f);
             }
             return Pose;
         }},
        {"Roll", 0.8f,
         [](float Phase, float) {
             // The sine is 0 at both ends of the clip and 1 halfway, so the body is most crouched
             // in mid-roll.
             FPose Pose = Crouched(std::sin(Pi * Phase));
             // A linear full turn: 180 degrees at half phase and 360 at the end, which is the same
             // orientation as the start.
             Pose.Swing("pelvis", 360.0f * Phase, true);
             // Subtracts rather than assigns, so whatever shift Crouched has already set is kept
             // and deepened by up to 0.2.
             Pose.PelvisShift[1] -= 0.2f * std::sin(Pi * Phase);
             return Pose;
         }},
        {"Slide", 0.6f,
         [](float, float Time) {
             FPose Pose;
             const float Down = Ease(Time, 0.25f);
             // With Down at 1 the pelvis is 0.5 lower. Only the right calf folds, so the left leg
             // stays straight in front.
             Pose.PelvisShift[1] = -0.5f * Down;
             Pose.Swing("spine", -35.0f * Down, true);
             Pose.Swing("thigh_l", 80.0f * Down);
             Pose.Swing("thigh_r", 40.0f * Down);
             Pose.Swing("calf_r", -90.0f * Down);
             Pose.Raise("_l", 50.0f * Down);
             Pose.Raise("_r", 50.0f * Down);
             return Pose;
         }},
        {"Crouch", 0.6f, [](float, float Time) { return Crouched(Ease(Time, 0.25f)); }},
        {"Mantle", 1.0f,
         [](float Phase, float) {
             FPose Pose;
             const float Reach = std::sin(Pi * Phase);
             for (const char* Side : {"_l", "_r"})
             {
                 // Blends from 160 degrees at the start through 90 halfway to 20 at the end, as
                 // the arms go from reaching up to pushing down.
                 Pose.Swing(std::string("upperarm") + Side, 160.0f * (1.0f - Phase) + 20.0f * Phase);
                 Pose.Swing(std::string("lowerarm") + Side, 40.0f * Reach);
             }
             Pose.Swing("thigh_l", 90.0f * Reach);
             Pose.Swing("calf_l", -100.0f * Reach);
             Pose.Swing("spine", 30.0f * Reach, true);
             return Pose;
         }},
        {"Climb", 1.0f,
         [](float Phase, float) {
             FPose Pose;
             for (const char* Side : {"_l", "_r"})
             {
                 const float Shift = Side[1] == 'l' ? 0.0f : 0.5f;
                 // The four swings share one wave, so each side moves as a unit. Where Wave gives
                 // 1 the angles are 175, 0, 0 and -10; where it gives -1 they are 125, 60, 70 and
                 // -90.
                 Pose.Swing(std::string("upperarm") + Side, 150.0f + 25.0f * Wave(Phase, Shift));
                 Pose.Swing(std::string("lowerarm") + Side, 30.0f - 30.0f * Wave(Phase, Shift));
                 Pose.Swing(std::string("thigh") + Side, 35.0f - 35.0f * Wave(Phase, Shift));
                 Pose.Swing(std::string("calf") + Side, -50.0f + 40.0f * Wave(Phase, Shift));
             }
             return Pose;
         }},
        {"Downed", 2.0f,
         [](float Phase, float) {
             FPose Pose;
             Pose.Swing("spine", 25.0f, true);
             // The head alone varies with Phase; the other angles are held, so the pose is still
             // apart from a small nod.
             Pose.Swing("head", 20.0f + 3.0f * Wave(Phase));
             for (const char* Side : {"_l", "_r"})
             {
                 Pose.Swing(std::string("thigh") + Side, 40.0f);
                 Pose.Swing(std::string("calf") + Side, -70.0f);
                 Pose.Swing(std::string("upperarm") + Side, 30.0f);
                 Pose.Swing(std::string("lowerarm") + Side, 60.0f);
             }
             return Pose;
         }},
    };
    return List;
}

} // namespace

std::vector<FClip> BuildClips()
{
    std::vector<FClip> Clips;
    for (const FClipRecipe& Recipe : Recipes())
    {
        // Clips come out in the order of the recipes, one for each.
        Clips.push_back(SampleClip(Recipe));
    }
    return Clips;
}
} // namespace VNBody
