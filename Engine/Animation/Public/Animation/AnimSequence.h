// UAnimSequence: one animation clip: how long it plays and, for skeletal
// content, keyed bone tracks (linear between keys, rotations by shortest arc).
// Tracks name their bone, so a clip poses any mesh whose skeleton has those
// bones. Whoever loads or makes a clip owns it.
#pragma once
#include "Object/Object.h"

#include "Core/Transform.h"

#include <string>
#include <vector>

struct FBoneTrack
{
    std::string BoneName;
    // Seconds, rising; each list pairs with its keys. An empty list leaves that part of the bone alone.
    std::vector<float> TranslationTimes;
    std::vector<FVector> Translations;
    std::vector<float> RotationTimes;
    std::vector<FQuat> Rotations;
    std::vector<float> ScaleTimes;
    std::vector<FVector> Scales;
};

class USkeletalMesh;

class UAnimSequence : public UObject
{
    VN_CLASS(UAnimSequence, UObject)
public:
    float GetPlayLength() const { return SequenceLength; }
    // Seconds at rate 1; never negative.
    void SetPlayLength(float Seconds) { SequenceLength = Seconds > 0.0f ? Seconds : 0.0f; }

    void AddTrack(FBoneTrack Track)
    {
        Tracks.push_back(std::move(Track));
        BoundMeshKey = 0;
    }
    const std::vector<FBoneTrack>& GetTracks() const { return Tracks; }

    // The track's bone at Time (clamped to its keys); parts without keys keep InOutLocal's.
    static void SampleTrack(const FBoneTrack& Track, float Time, FTransform& InOutLocal);
    // Each track's bone index in Mesh (-1 where it has no such bone). Kept for the last mesh asked
    // about, so posing the same mesh every frame matches names once.
    const std::vector<int32>& GetTrackBones(const USkeletalMesh& Mesh) const;

private:
    float SequenceLength = 0.0f;
    std::vector<FBoneTrack> Tracks;
    // The mesh the bone indices were matched for, by object id and serial (never dereferenced).
    mutable uint64 BoundMeshKey = 0;
    mutable std::vector<int32> BoundBones;
};
