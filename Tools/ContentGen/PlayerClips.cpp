// The player's clips, each a pose function of time sampled at a fixed rate.
// Base clips (chosen by name by the character's animation class): Idle, Walk,
// Run, Sprint, CrouchIdle, CrouchWalk, Jump, Fall, Land, Downed. Move clips
// (named by the player settings, played on the animation slot): Roll and the
// eight directional rolls, Slide, Crouch, Mantle, Climb. The crouch's move
// clip keys only the upper body, so the legs under it keep the crouched idle
// or crouched walk of the base clip.
#include "PlayerBodies.h"

#include <cmath>

namespace VNBody
{
namespace
{
const std::vector<std::string> UpperBody = {"spine",      "chest",      "neck",   "head",       "upperarm_l", "lowerarm_l",
                                            "hand_l",     "upperarm_r", "lowerarm_r", "hand_r"};

// The directional rolls in the order the character picks them: forward, then clockwise seen from above.
const std::vector<std::pair<const char*, float>> RollDirections = {
    {"Roll_F", 0.0f},    {"Roll_FR", 45.0f},  {"Roll_R", 90.0f}, {"Roll_BR", 135.0f},
    {"Roll_B", 180.0f},  {"Roll_BL", 225.0f}, {"Roll_L", 270.0f}, {"Roll_FL", 315.0f},
};

FPose Breathing(float Phase)
{
    FPose Pose;
    Pose.Lean("chest", 2.0f * Wave(Phase));
    Pose.Lean("head", -2.0f + 1.5f * Wave(Phase, 0.2f));
    for (const char* Side : {"_l", "_r"})
    {
        Pose.Raise(Side, 7.0f + 2.0f * Wave(Phase));
        Pose.Swing(std::string("upperarm") + Side, 5.0f);
        Pose.Swing(std::string("lowerarm") + Side, 18.0f + 3.0f * Wave(Phase));
        Pose.Spread(std::string("thigh") + Side, 3.0f);
        Pose.Swing(std::string("calf") + Side, -4.0f);
    }
    return Pose;
}

FPose Tucked()
{
    FPose Pose = Crouched(1.0f);
    Pose.Lean("spine", 25.0f);
    Pose.Lean("neck", 30.0f);
    for (const char* Side : {"_l", "_r"})
    {
        Pose.Swing(std::string("upperarm") + Side, 40.0f);
        Pose.Swing(std::string("lowerarm") + Side, 60.0f);
    }
    return Pose;
}

// A forward roll turned toward Yaw degrees (clockwise from the front, seen from above): the
// body tucks and turns once about the level axis square to the way it rolls.
FPose RollToward(float Phase, float Yaw)
{
    const float Tuck = std::sin(Pi * Phase);
    FPose Pose = Mix(Breathing(0.0f), Tucked(), Tuck);
    const float Radians = Yaw * Pi / 180.0f;
    Pose.Turn("pelvis", AxisAngle({std::cos(Radians), 0.0f, std::sin(Radians)}, 360.0f * Phase));
    Pose.Shift({0.0f, -0.2f * Tuck, 0.0f});
    return Pose;
}

FPose CrouchStride(float Phase)
{
    FPose Pose = Crouched(0.85f);
    Pose.Lean("head", -10.0f);
    for (const char* Side : {"_l", "_r"})
    {
        const float Shift = Side[1] == 'l' ? 0.0f : 0.5f;
        Pose.Swing(std::string("thigh") + Side, 22.0f * Wave(Phase, Shift));
        Pose.Swing(std::string("calf") + Side, -18.0f * (0.5f + 0.5f * Wave(Phase, Shift + 0.25f)));
        Pose.Swing(std::string("upperarm") + Side, -10.0f * Wave(Phase, Shift));
    }
    Pose.Shift({0.0f, -0.03f * (0.5f + 0.5f * Wave(2.0f * Phase)), 0.0f});
    return Pose;
}

std::vector<FClipRecipe> BaseClips()
{
    return {
        {"Idle", 2.0f, [](float Phase, float) { return Breathing(Phase); }, {}, EGround::Touch},
        {"Walk", 1.1f, [](float Phase, float) { return Stride(Phase, 22.0f, 35.0f, 18.0f, 3.0f, 0.02f); }, {}, EGround::Touch},
        {"Run", 0.8f, [](float Phase, float) { return Stride(Phase, 35.0f, 60.0f, 30.0f, 8.0f, 0.04f); }, {}, EGround::Touch},
        {"Sprint", 0.6f, [](float Phase, float) { return Stride(Phase, 50.0f, 90.0f, 45.0f, 16.0f, 0.06f); }, {}, EGround::Touch},
        {"CrouchIdle", 2.0f,
         [](float Phase, float) {
             FPose Pose = Crouched(1.0f);
             Pose.Lean("chest", 2.0f * Wave(Phase));
             Pose.Lean("head", -12.0f);
             return Pose;
         },
         {}, EGround::Touch},
        {"CrouchWalk", 1.0f, [](float Phase, float) { return CrouchStride(Phase); }, {}, EGround::Touch},
        // Plays once and holds the tuck: knees drawn up, arms swung forward and up.
        {"Jump", 0.5f,
         [](float, float Time) {
             FPose Tuck;
             Tuck.Lean("spine", 8.0f);
             Tuck.Swing("thigh_l", 55.0f);
             Tuck.Swing("calf_l", -80.0f);
             Tuck.Swing("thigh_r", 15.0f);
             Tuck.Swing("calf_r", -45.0f);
             for (const char* Side : {"_l", "_r"})
             {
                 Tuck.Swing(std::string("upperarm") + Side, 100.0f);
                 Tuck.Raise(Side, 12.0f);
                 Tuck.Swing(std::string("lowerarm") + Side, 35.0f);
             }
             return Mix(Breathing(0.0f), Tuck, Ease(Time, 0.3f));
         },
         {}},
        // Arms forward and out for balance, the legs treading slowly.
        {"Fall", 1.0f,
         [](float Phase, float) {
             FPose Pose;
             Pose.Lean("spine", 6.0f);
             Pose.Lean("head", -8.0f);
             for (const char* Side : {"_l", "_r"})
             {
                 const float Shift = Side[1] == 'l' ? 0.0f : 0.5f;
                 Pose.Swing(std::string("upperarm") + Side, 35.0f + 6.0f * Wave(Phase, Shift));
                 Pose.Raise(Side, 35.0f + 5.0f * Wave(Phase));
                 Pose.Swing(std::string("lowerarm") + Side, 35.0f);
                 Pose.Swing(std::string("thigh") + Side, 20.0f + 12.0f * Wave(Phase, Shift));
                 Pose.Swing(std::string("calf") + Side, -35.0f - 10.0f * Wave(Phase, Shift + 0.25f));
             }
             return Pose;
         },
         {}},
        // The knees take the landing and straighten again.
        {"Land", 0.35f,
         [](float, float Time) {
             FPose Landed = Crouched(0.45f);
             for (const char* Side : {"_l", "_r"})
             {
                 Landed.Raise(Side, 12.0f);
                 Landed.Swing(std::string("lowerarm") + Side, 20.0f);
             }
             return Mix(Landed, Breathing(0.0f), Ease(Time, 0.35f));
         },
         {}, EGround::Touch},
        // Curled up on the ground (the character lies the body down on its side).
        {"Downed", 2.0f,
         [](float Phase, float) {
             FPose Pose;
             Pose.Lean("spine", 25.0f);
             Pose.Lean("chest", 8.0f + 2.0f * Wave(Phase));
             Pose.Lean("head", 20.0f);
             for (const char* Side : {"_l", "_r"})
             {
                 Pose.Swing(std::string("thigh") + Side, Side[1] == 'l' ? 70.0f : 50.0f);
                 Pose.Swing(std::string("calf") + Side, -95.0f);
                 Pose.Swing(std::string("upperarm") + Side, 45.0f);
                 Pose.Swing(std::string("lowerarm") + Side, 95.0f + 3.0f * Wave(Phase));
             }
             return Pose;
         },
         {}, EGround::Touch},
    };
}

std::vector<FClipRecipe> MoveClips()
{
    std::vector<FClipRecipe> Clips = {
        {"Roll", 0.8f, [](float Phase, float) { return RollToward(Phase, 0.0f); }, {}, EGround::Above},
    };
    for (const auto& [Name, Yaw] : RollDirections)
    {
        const float Toward = Yaw;
        Clips.push_back({Name, 0.8f, [Toward](float Phase, float) { return RollToward(Phase, Toward); }, {}, EGround::Above});
    }
    // The slide holds its pose from 0.3 s on: the lead leg out in front, the other folded
    // under, the body leaning back with one hand trailing.
    Clips.push_back({"Slide", 0.6f,
                     [](float, float Time) {
                         FPose Pose;
                         Pose.Shift({0.0f, -0.55f, 0.0f});
                         Pose.Lean("spine", -30.0f);
                         Pose.Lean("head", 18.0f);
                         Pose.Swing("thigh_l", 75.0f);
                         Pose.Swing("calf_l", -8.0f);
                         Pose.Swing("foot_l", 15.0f);
                         Pose.Swing("thigh_r", 45.0f);
                         Pose.Swing("calf_r", -130.0f);
                         Pose.Swing("upperarm_l", 55.0f);
                         Pose.Swing("lowerarm_l", 30.0f);
                         Pose.Swing("upperarm_r", -35.0f);
                         Pose.Raise("_r", 25.0f);
                         Pose.Swing("lowerarm_r", 10.0f);
                         return Mix(Stride(0.25f, 35.0f, 60.0f, 30.0f, 8.0f, 0.04f), Pose, Ease(Time, 0.25f));
                     },
                     {}, EGround::Touch});
    Clips.push_back({"Crouch", 0.6f,
                     [](float, float Time) {
                         FPose Guard;
                         Guard.Lean("spine", 20.0f);
                         Guard.Lean("head", -12.0f);
                         for (const char* Side : {"_l", "_r"})
                         {
                             Guard.Swing(std::string("upperarm") + Side, 30.0f);
                             Guard.Raise(Side, 10.0f);
                             Guard.Swing(std::string("lowerarm") + Side, 60.0f);
                         }
                         return Mix(Breathing(0.0f), Guard, Ease(Time, 0.25f));
                     },
                     UpperBody});
    // Hands reach up to the ledge and press down while a knee comes up onto it.
    Clips.push_back({"Mantle", 1.0f,
                     [](float Phase, float) {
                         FPose Pose;
                         const float Reach = std::sin(Pi * Phase);
                         for (const char* Side : {"_l", "_r"})
                         {
                             Pose.Swing(std::string("upperarm") + Side, 160.0f * (1.0f - Phase) + 20.0f * Phase);
                             Pose.Raise(Side, 10.0f);
                             Pose.Swing(std::string("lowerarm") + Side, 40.0f * Reach);
                         }
                         Pose.Swing("thigh_l", 90.0f * Reach);
                         Pose.Swing("calf_l", -100.0f * Reach);
                         Pose.Swing("thigh_r", 20.0f * Reach);
                         Pose.Swing("calf_r", -30.0f * Reach);
                         Pose.Lean("spine", 30.0f * Reach);
                         return Pose;
                     },
                     {}});
    Clips.push_back({"Climb", 1.0f,
                     [](float Phase, float) {
                         FPose Pose;
                         Pose.Lean("head", -15.0f);
                         for (const char* Side : {"_l", "_r"})
                         {
                             const float Shift = Side[1] == 'l' ? 0.0f : 0.5f;
                             Pose.Swing(std::string("upperarm") + Side, 150.0f + 25.0f * Wave(Phase, Shift));
                             Pose.Raise(Side, 12.0f);
                             Pose.Swing(std::string("lowerarm") + Side, 30.0f - 30.0f * Wave(Phase, Shift));
                             Pose.Spread(std::string("thigh") + Side, 8.0f);
                             Pose.Swing(std::string("thigh") + Side, 35.0f - 35.0f * Wave(Phase, Shift));
                             Pose.Swing(std::string("calf") + Side, -50.0f + 40.0f * Wave(Phase, Shift));
                         }
                         return Pose;
                     },
                     {}});
    return Clips;
}
} // namespace

std::vector<FClipRecipe> PlayerClipRecipes()
{
    std::vector<FClipRecipe> All = BaseClips();
    for (FClipRecipe& Move : MoveClips())
    {
        All.push_back(std::move(Move));
    }
    return All;
}
} // namespace VNBody
