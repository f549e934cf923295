/*
 * Samples keyed bone tracks at a given time and matches a clip's tracks to the bones of a mesh.
 * Translation, rotation and scale have separate key times, and sampling overwrites just the parts
 * that have keys.
 */
#include "Animation/AnimSequence.h"

#include "Animation/SkeletalMesh.h"

#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(UAnimSequence)

namespace
{
// The key pair around Time and how far between them it lies (clamped at both ends).
void FindKeys(const std::vector<float>& Times, float Time, size_t& OutA, size_t& OutB, double& OutAlpha)
{
    // Times must be sorted and not empty. With keys at 0, 1 and 2, time 1.5 gives keys 1 and 2
    // with alpha 0.5; time 5 gives the same pair with alpha 1. A time before the first key makes
    // both indices 0, and the zero span then selects that key.
    const auto Above = std::upper_bound(Times.begin(), Times.end(), Time);
    OutB = std::min(static_cast<size_t>(Above - Times.begin()), Times.size() - 1);
    OutA = OutB > 0 ? OutB - 1 : 0;
    const float Span = Times[OutB] - Times[OutA];
    OutAlpha = Span > 0.0f ? std::clamp((Time - Times[OutA]) / Span, 0.0f, 1.0f) : 1.0;
}

FVector SampleVectors(const std::vector<float>& Times, const std::vector<FVector>& Keys, float Time)
{
    size_t A = 0;
    size_t B = 0;
    double Alpha = 0.0;
    FindKeys(Times, Time, A, B, Alpha);
    return Keys[A] + (Keys[B] - Keys[A]) * Alpha;
}
} // namespace

void UAnimSequence::SampleTrack(const FBoneTrack& Track, float Time, FTransform& InOutLocal)
{
    // Times and values must match in number, as FindKeys returns indices from the times that are
    // then used on the values.
    if (!Track.TranslationTimes.empty() && Track.TranslationTimes.size() == Track.Translations.size())
    {
        InOutLocal.SetTranslation(SampleVectors(Track.TranslationTimes, Track.Translations, Time));
    }
    if (!Track.RotationTimes.empty() && Track.RotationTimes.size() == Track.Rotations.size())
    {
        size_t A = 0;
        size_t B = 0;
        double Alpha = 0.0;
        FindKeys(Track.RotationTimes, Time, A, B, Alpha);
        InOutLocal.SetRotation(FQuat::Slerp(Track.Rotations[A], Track.Rotations[B], Alpha).GetNormalized());
    }
    if (!Track.ScaleTimes.empty() && Track.ScaleTimes.size() == Track.Scales.size())
    {
        InOutLocal.SetScale3D(SampleVectors(Track.ScaleTimes, Track.Scales, Time));
    }
}

const std::vector<int32>& UAnimSequence::GetTrackBones(const USkeletalMesh& Mesh) const
{
    // Mesh ID in the upper half, serial number in the lower; adding 1 keeps ID 0 with serial 0
    // from giving key 0.
    const uint64 Key = (static_cast<uint64>(static_cast<uint32>(Mesh.GetUniqueID())) << 32 | Mesh.GetSerialNumber()) + 1;
    // The size test rebuilds the list when tracks were added after the last binding. The cache
    // holds one mesh at a time, so a call with another mesh rewrites the list behind a reference
    // returned earlier.
    if (Key != BoundMeshKey || BoundBones.size() != Tracks.size())
    {
        BoundMeshKey = Key;
        BoundBones.clear();
        for (const FBoneTrack& Track : Tracks)
        {
            BoundBones.push_back(Mesh.FindBoneIndex(Track.BoneName));
        }
    }
    return BoundBones;
}
