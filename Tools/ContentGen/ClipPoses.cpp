// The shared poses and the sampling of a pose function into a clip.
#include "ClipPoses.h"

#include <algorithm>
#include <cmath>

namespace VNBody
{
namespace
{
constexpr float KeysPerSecond = 15.0f;
const FVec3 AxisX = {1, 0, 0};
const FVec3 AxisY = {0, 1, 0};
const FVec3 AxisZ = {0, 0, 1};

bool IsLeft(const std::string& Bone)
{
    return Bone.size() > 2 && Bone.compare(Bone.size() - 2, 2, "_l") == 0;
}
} // namespace

void FPose::Swing(const std::string& Bone, float Degrees)
{
    // A hanging bone points down, so the turn about X that tips an upright bone forward carries it
    // backward; hence the sign opposite to Lean's.
    Turn(Bone, AxisAngle(AxisX, -Degrees));
}

void FPose::Lean(const std::string& Bone, float Degrees)
{
    Turn(Bone, AxisAngle(AxisX, Degrees));
}

void FPose::Raise(const std::string& Side, float Degrees)
{
    Spread("upperarm" + Side, Degrees);
}

void FPose::Spread(const std::string& Bone, float Degrees)
{
    Turn(Bone, AxisAngle(AxisZ, IsLeft(Bone) ? Degrees : -Degrees));
}

void FPose::Twist(const std::string& Bone, float Degrees)
{
    Turn(Bone, AxisAngle(AxisY, Degrees));
}

void FPose::Tilt(const std::string& Bone, float Degrees)
{
    Turn(Bone, AxisAngle(AxisZ, -Degrees));
}

void FPose::Turn(const std::string& Bone, const FQuat4& Rotation)
{
    auto [Found, bAdded] = Rotations.try_emplace(Bone, Rotation);
    if (!bAdded)
    {
        // Order matters: PoseBones multiplies parent by local, so a later turn placed on the right
        // acts in the frame left by the earlier ones.
        Found->second = Multiply(Found->second, Rotation);
    }
}

void FPose::Shift(const FVec3& By)
{
    PelvisShift = PelvisShift + By;
    // Set even for a zero shift, since SampleClip goes by the flag, not the amount, when it
    // decides whether to key the pelvis's place.
    bShiftsPelvis = true;
}

float Wave(float Phase, float Shift)
{
    return std::sin(2.0f * Pi * (Phase + Shift));
}

float Ease(float Time, float Seconds)
{
    // Clamped at the upper end alone, so Time is expected from 0 up and Seconds above 0. A quarter
    // of the way gives 0.25 * 0.25 * 2.5, about 0.16, and halfway gives 0.5.
    const float X = std::fmin(Time / Seconds, 1.0f);
    return X * X * (3.0f - 2.0f * X);
}

FPose Stride(float Phase, float Leg, float Knee, float Arm, float Lean, float Bob)
{
    FPose Pose;
    Pose.Lean("spine", Lean);
    Pose.Twist("chest", -4.0f * Wave(Phase) * Arm / 30.0f);
    for (const char* Side : {"_l", "_r"})
    {
        // Half a cycle apart, so at phase 0.25 the left thigh is Leg degrees forward and the right
        // one as far back; the arms take the negated wave and oppose the leg on their side.
        const float Shift = Side[1] == 'l' ? 0.0f : 0.5f;
        Pose.Swing(std::string("thigh") + Side, Leg * Wave(Phase, Shift));
        // Stays between -Knee and 0, so a positive Knee never bends the joint forward. The
        // quarter-cycle lead puts the deepest bend where the thigh swings forward through the
        // vertical (phase 0 on the left) and straightens the knee on the way back.
        Pose.Swing(std::string("calf") + Side, -Knee * (0.5f + 0.5f * Wave(Phase, Shift + 0.25f)));
        Pose.Swing(std::string("foot") + Side, 10.0f * Wave(Phase, Shift + 0.1f));
        Pose.Swing(std::string("upperarm") + Side, -Arm * Wave(Phase, Shift));
        Pose.Swing(std::string("lowerarm") + Side, 30.0f + Arm * 0.5f);
        Pose.Raise(Side, 8.0f);
    }
    // Twice the stride's frequency gives one dip per step; the value runs between 0 and -Bob, so
    // the pelvis doesn't rise above its drawn height.
    Pose.Shift({0.0f, -Bob * (0.5f + 0.5f * Wave(2.0f * Phase)), 0.0f});
    return Pose;
}

FPose Crouched(float Amount, float Drop)
{
    FPose Pose;
    Pose.Shift({0.0f, -Drop * Amount, 0.0f});
    Pose.Lean("spine", 30.0f * Amount);
    Pose.Lean("head", -15.0f * Amount);
    for (const char* Side : {"_l", "_r"})
    {
        // The three swings cancel, 85 - 110 + 25 = 0, so the soles stay level at any Amount while
        // the pelvis isn't turned.
        Pose.Swing(std::string("thigh") + Side, 85.0f * Amount);
        Pose.Swing(std::string("calf") + Side, -110.0f * Amount);
        Pose.Swing(std::string("foot") + Side, 25.0f * Amount);
        Pose.Swing(std::string("upperarm") + Side, 25.0f * Amount);
        Pose.Swing(std::string("lowerarm") + Side, 50.0f * Amount);
    }
    return Pose;
}

FPose Mix(const FPose& A, const FPose& B, float T)
{
    const FQuat4 Identity = {0.0f, 0.0f, 0.0f, 1.0f};
    auto Find = [&](const FPose& Pose, const std::string& Bone) {
        auto Found = Pose.Rotations.find(Bone);
        return Found == Pose.Rotations.end() ? Identity : Found->second;
    };
    FPose Out;
    std::vector<std::string> Bones;
    for (const FPose* Pose : {&A, &B})
    {
        for (const auto& [Bone, Rotation] : Pose->Rotations)
        {
            Bones.push_back(Bone);
        }
    }
    for (const std::string& Bone : Bones)
    {
        const FQuat4 From = Find(A, Bone);
        FQuat4 To = Find(B, Bone);
        const float Same = From[0] * To[0] + From[1] * To[1] + From[2] * To[2] + From[3] * To[3];
        // Q and -Q are the same rotation, so a negative dot product means the far way round;
        // flipping To takes the shorter one.
        const float Sign = Same < 0.0f ? -1.0f : 1.0f;
        FQuat4 Q;
        for (int I = 0; I < 4; ++I)
        {
            Q[I] = From[I] + (Sign * To[I] - From[I]) * T;
        }
        // A straight blend cuts inside the unit sphere, down to about 0.71 long for a dot product
        // of 0 at T 0.5, so it is scaled back to a unit quaternion.
        const float L = std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2] + Q[3] * Q[3]);
        Out.Rotations[Bone] = {Q[0] / L, Q[1] / L, Q[2] / L, Q[3] / L};
    }
    if (A.bShiftsPelvis || B.bShiftsPelvis)
    {
        Out.Shift(A.PelvisShift + (B.PelvisShift - A.PelvisShift) * T);
    }
    return Out;
}

namespace
{
FVec3 Scaled(const FVec3& Shift, const FVec3& Scale)
{
    return {Shift[0] * Scale[0], Shift[1] * Scale[1], Shift[2] * Scale[2]};
}

// Each bone's turn and place in the pose (the reference pose has no turns, so a point bound to a
// bone moves with it from where the bone stands in the reference pose).
void PoseBones(const FRig& Rig, const FPose& Pose, std::vector<FQuat4>& OutTurn, std::vector<FVec3>& OutAt)
{
    const std::vector<FBone>& All = Rig.Skeleton.Bones();
    OutTurn.assign(All.size(), FQuat4{0, 0, 0, 1});
    OutAt.assign(All.size(), FVec3{0, 0, 0});
    // Relies on parents standing before their children in the list, because a child reads its
    // parent's finished turn and place.
    for (size_t Bone = 0; Bone < All.size(); ++Bone)
    {
        auto Found = Pose.Rotations.find(All[Bone].Name);
        const FQuat4 Local = Found == Pose.Rotations.end() ? FQuat4{0, 0, 0, 1} : Found->second;
        FVec3 Offset = All[Bone].Offset;
        if (All[Bone].Name == "pelvis")
        {
            Offset = Offset + Scaled(Pose.PelvisShift, Rig.ShiftScale);
        }
        const int Parent = All[Bone].Parent;
        const FQuat4 ParentTurn = Parent < 0 ? FQuat4{0, 0, 0, 1} : OutTurn[static_cast<size_t>(Parent)];
        const FVec3 ParentAt = Parent < 0 ? FVec3{0, 0, 0} : OutAt[static_cast<size_t>(Parent)];
        OutTurn[Bone] = Multiply(ParentTurn, Local);
        OutAt[Bone] = ParentAt + Rotate(ParentTurn, Offset);
    }
}
} // namespace

float LowestPoint(const FRig& Rig, const FPose& Pose)
{
    std::vector<FQuat4> Turn;
    std::vector<FVec3> At;
    PoseBones(Rig, Pose, Turn, At);
    const std::vector<FVec3> Reference = Rig.Skeleton.Positions();
    float Lowest = 1e9f;
    for (const FVertex& Vertex : Rig.Geometry.Vertices)
    {
        const size_t Bone = Vertex.Bone;
        const FVec3 P = At[Bone] + Rotate(Turn[Bone], Vertex.Position - Reference[Bone]);
        Lowest = std::min(Lowest, P[1]);
    }
    return Lowest;
}

FClip SampleClip(const FClipRecipe& Recipe, const FRig& Rig)
{
    FClip Clip{Recipe.Name, Recipe.Length, {}};
    // A positive Length gives at least two keys, which the divisions below need. A clip of 0.5 s
    // gets ceil(7.5) + 1 = 9 keys, 0.0625 s apart, the last on the clip's end.
    const int Keys = static_cast<int>(std::ceil(Recipe.Length * KeysPerSecond)) + 1;
    std::vector<FPose> Poses;
    std::vector<float> Times;
    bool bShifts = Recipe.Ground != EGround::Keep;
    for (int Key = 0; Key < Keys; ++Key)
    {
        const float Time = Recipe.Length * static_cast<float>(Key) / static_cast<float>(Keys - 1);
        Times.push_back(Time);
        FPose Pose = Recipe.PoseAt(Time / Recipe.Length, Time);
        if (Recipe.Ground != EGround::Keep)
        {
            const float Lowest = LowestPoint(Rig, Pose);
            // A lowest point at 0.05 gives -0.05 for Touch, which sinks the body, and 0 for Above.
            const float Rise = Recipe.Ground == EGround::Touch ? -Lowest : std::max(-Lowest, 0.0f);
            // Rise is in the sized body's units and PoseBones scales the shift, so the scale is
            // divided out first: a rise of 0.03 at scale 1.5 becomes a shift of 0.02.
            Pose.Shift({0.0f, Rise / Rig.ShiftScale[1], 0.0f});
        }
        bShifts = bShifts || Pose.bShiftsPelvis;
        Poses.push_back(std::move(Pose));
    }
    const FSkeleton& Skeleton = Rig.Skeleton;
    const std::vector<FBone>& All = Skeleton.Bones();
    const int Pelvis = Skeleton.Find("pelvis");
    for (size_t Bone = 0; Bone < All.size(); ++Bone)
    {
        const std::vector<std::string>& Only = Recipe.OnlyBones;
        // Skipping the pelvis here drops its shift as well, grounding included.
        if (!Only.empty() && std::find(Only.begin(), Only.end(), All[Bone].Name) == Only.end())
        {
            continue;
        }
        const bool bPelvisMoves = static_cast<int>(Bone) == Pelvis && bShifts;
        FTrack Track{static_cast<int>(Bone), Times, {}, {}};
        bool bMoves = bPelvisMoves;
        for (const FPose& Pose : Poses)
        {
            auto Found = Pose.Rotations.find(All[Bone].Name);
            bMoves = bMoves || Found != Pose.Rotations.end();
            // Keys without a turn get the identity so that the rotations stay in step with Times.
            Track.Rotations.push_back(Found == Pose.Rotations.end() ? FQuat4{0, 0, 0, 1} : Found->second);
            if (bPelvisMoves)
            {
                Track.Translations.push_back(All[Bone].Offset + Scaled(Pose.PelvisShift, Rig.ShiftScale));
            }
        }
        // A bone that no key mentions gets no track; a turn of zero degrees still counts as a
        // mention.
        if (bMoves)
        {
            Clip.Tracks.push_back(std::move(Track));
        }
    }
    return Clip;
}

std::vector<FClip> SampleClips(const std::vector<FClipRecipe>& Recipes, const FRig& Rig)
{
    std::vector<FClip> Clips;
    for (const FClipRecipe& Recipe : Recipes)
    {
        Clips.push_back(SampleClip(Recipe, Rig));
    }
    return Clips;
}
} // namespace VNBody
