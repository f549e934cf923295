// The body's clips, each a pose function of time sampled at a fixed rate.
// Angles are in degrees. Limbs hang down in the reference pose, so a swing
// about X moves them forward or back and a turn about Z out to the side.
#include "BodyRig.h"

#include <cmath>
#include <functional>
#include <map>

namespace VNBody
{
namespace
{
constexpr float Pi = 3.14159265358979f;
constexpr float KeysPerSecond = 15.0f;

FQuat4 AxisAngle(int Axis, float Degrees)
{
    const float Half = Degrees * Pi / 360.0f;
    FQuat4 Q = {0.0f, 0.0f, 0.0f, std::cos(Half)};
    Q[Axis] = std::sin(Half);
    return Q;
}

FQuat4 Multiply(const FQuat4& A, const FQuat4& B)
{
    return {A[3] * B[0] + A[0] * B[3] + A[1] * B[2] - A[2] * B[1], A[3] * B[1] + A[1] * B[3] + A[2] * B[0] - A[0] * B[2],
            A[3] * B[2] + A[2] * B[3] + A[0] * B[1] - A[1] * B[0], A[3] * B[3] - A[0] * B[0] - A[1] * B[1] - A[2] * B[2]};
}

// A pose: rotations of the bones it moves, and how far the pelvis drops or shifts.
struct FPose
{
    std::map<std::string, FQuat4> Rotations;
    FVec3 PelvisShift = {0.0f, 0.0f, 0.0f};

    // Forward is positive for a hanging limb; for the spine it leans the body forward.
    void Swing(const std::string& Bone, float Degrees, bool bSpine = false)
    {
        Turn(Bone, AxisAngle(0, bSpine ? Degrees : -Degrees));
    }
    // Out to the body's side for an arm of that side.
    void Raise(const std::string& Side, float Degrees)
    {
        Turn("upperarm" + Side, AxisAngle(2, Side == "_l" ? Degrees : -Degrees));
    }
    void Turn(const std::string& Bone, const FQuat4& Rotation)
    {
        auto [Found, bAdded] = Rotations.try_emplace(Bone, Rotation);
        if (!bAdded)
        {
            Found->second = Multiply(Found->second, Rotation);
        }
    }
};

using FPoseAt = std::function<FPose(float Phase, float Seconds)>;

float Wave(float Phase, float Shift = 0.0f)
{
    return std::sin(2.0f * Pi * (Phase + Shift));
}

// 0 at the start, 1 from Seconds on (eased).
float Ease(float Time, float Seconds)
{
    const float X = std::fmin(Time / Seconds, 1.0f);
    return X * X * (3.0f - 2.0f * X);
}

FPose Stride(float Phase, float Leg, float Knee, float Arm, float Lean, float Bob)
{
    FPose Pose;
    Pose.Swing("spine", Lean, true);
    for (const char* Side : {"_l", "_r"})
    {
        const float Shift = Side[1] == 'l' ? 0.0f : 0.5f;
        Pose.Swing(std::string("thigh") + Side, Leg * Wave(Phase, Shift));
        Pose.Swing(std::string("calf") + Side, -Knee * (0.5f + 0.5f * Wave(Phase, Shift + 0.25f)));
        Pose.Swing(std::string("upperarm") + Side, -Arm * Wave(Phase, Shift));
        Pose.Swing(std::string("lowerarm") + Side, 30.0f + Arm * 0.5f);
        Pose.Raise(Side, 8.0f);
    }
    Pose.PelvisShift[1] = -Bob * (0.5f + 0.5f * Wave(2.0f * Phase));
    return Pose;
}

FPose Crouched(float Amount)
{
    FPose Pose;
    Pose.PelvisShift[1] = -0.38f * Amount;
    Pose.Swing("spine", 20.0f * Amount, true);
    for (const char* Side : {"_l", "_r"})
    {
        Pose.Swing(std::string("thigh") + Side, 85.0f * Amount);
        Pose.Swing(std::string("calf") + Side, -110.0f * Amount);
        Pose.Swing(std::string("foot") + Side, 25.0f * Amount);
        Pose.Swing(std::string("upperarm") + Side, 25.0f * Amount);
        Pose.Swing(std::string("lowerarm") + Side, 50.0f * Amount);
    }
    return Pose;
}

struct FClipRecipe
{
    const char* Name;
    float Length;
    FPoseAt PoseAt;
};

const std::vector<FClipRecipe>& Recipes()
{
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
             const float Tuck = Ease(Time, 0.3f);
             for (const char* Side : {"_l", "_r"})
             {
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
                 Pose.Swing(std::string("thigh") + Side, 15.0f * Wave(Phase, Side[1] == 'l' ? 0.0f : 0.5f));
                 Pose.Swing(std::string("calf") + Side, -20.0f);
             }
             return Pose;
         }},
        {"Roll", 0.8f,
         [](float Phase, float) {
             FPose Pose = Crouched(std::sin(Pi * Phase));
             Pose.Swing("pelvis", 360.0f * Phase, true);
             Pose.PelvisShift[1] -= 0.2f * std::sin(Pi * Phase);
             return Pose;
         }},
        {"Slide", 0.6f,
         [](float, float Time) {
             FPose Pose;
             const float Down = Ease(Time, 0.25f);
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

FClip SampleClip(const FClipRecipe& Recipe)
{
    FClip Clip{Recipe.Name, Recipe.Length, {}};
    const int Keys = static_cast<int>(std::ceil(Recipe.Length * KeysPerSecond)) + 1;
    std::vector<FPose> Poses;
    std::vector<float> Times;
    for (int Key = 0; Key < Keys; ++Key)
    {
        const float Time = Recipe.Length * static_cast<float>(Key) / static_cast<float>(Keys - 1);
        Times.push_back(Time);
        Poses.push_back(Recipe.PoseAt(Time / Recipe.Length, Time));
    }
    const std::vector<FBone>& All = Bones();
    for (size_t Bone = 0; Bone < All.size(); ++Bone)
    {
        FTrack Track{static_cast<int>(Bone), Times, {}, {}};
        bool bMoves = false;
        for (const FPose& Pose : Poses)
        {
            auto Found = Pose.Rotations.find(All[Bone].Name);
            bMoves = bMoves || Found != Pose.Rotations.end();
            Track.Rotations.push_back(Found == Pose.Rotations.end() ? FQuat4{0, 0, 0, 1} : Found->second);
            if (Bone == static_cast<size_t>(FindBone("pelvis")))
            {
                const FVec3& Base = All[Bone].Offset;
                const FVec3& Shift = Pose.PelvisShift;
                Track.Translations.push_back({Base[0] + Shift[0], Base[1] + Shift[1], Base[2] + Shift[2]});
                bMoves = true;
            }
        }
        if (bMoves)
        {
            Clip.Tracks.push_back(std::move(Track));
        }
    }
    return Clip;
}
} // namespace

std::vector<FClip> BuildClips()
{
    std::vector<FClip> Clips;
    for (const FClipRecipe& Recipe : Recipes())
    {
        Clips.push_back(SampleClip(Recipe));
    }
    return Clips;
}
} // namespace VNBody
