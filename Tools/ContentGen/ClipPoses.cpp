// The shared poses and the sampling of a pose function into a clip.
#include "ClipPoses.h"

#include <cmath>

namespace VNBody
{
namespace
{
constexpr float KeysPerSecond = 15.0f;

FQuat4 Multiply(const FQuat4& A, const FQuat4& B)
{
    return {A[3] * B[0] + A[0] * B[3] + A[1] * B[2] - A[2] * B[1], A[3] * B[1] + A[1] * B[3] + A[2] * B[0] - A[0] * B[2],
            A[3] * B[2] + A[2] * B[3] + A[0] * B[1] - A[1] * B[0], A[3] * B[3] - A[0] * B[0] - A[1] * B[1] - A[2] * B[2]};
}
} // namespace

FQuat4 AxisAngle(int Axis, float Degrees)
{
    const float Half = Degrees * Pi / 360.0f;
    FQuat4 Q = {0.0f, 0.0f, 0.0f, std::cos(Half)};
    Q[Axis] = std::sin(Half);
    return Q;
}

void FPose::Swing(const std::string& Bone, float Degrees, bool bSpine)
{
    Turn(Bone, AxisAngle(0, bSpine ? Degrees : -Degrees));
}

void FPose::Raise(const std::string& Side, float Degrees)
{
    Turn("upperarm" + Side, AxisAngle(2, Side == "_l" ? Degrees : -Degrees));
}

void FPose::Turn(const std::string& Bone, const FQuat4& Rotation)
{
    auto [Found, bAdded] = Rotations.try_emplace(Bone, Rotation);
    if (!bAdded)
    {
        Found->second = Multiply(Found->second, Rotation);
    }
}

float Wave(float Phase, float Shift)
{
    return std::sin(2.0f * Pi * (Phase + Shift));
}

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
} // namespace VNBody
