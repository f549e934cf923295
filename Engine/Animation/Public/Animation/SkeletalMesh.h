// USkeletalMesh: a skinned mesh asset: the bone hierarchy with its reference
// pose, the vertices bound to up to four bones each, the inverse bind
// matrices and the clips that came with it (it owns them). Bones are listed
// parents first. Sockets are bones found by name ("hand_r"). Positions are in
// centimetres in the engine's axes; the mesh faces +Y as skeletal content
// does, and its owner turns it.
#pragma once
#include "Animation/AnimSequence.h"
#include "Animation/SkinMatrix.h"

#include "Core/Name.h"

#include <string_view>

struct FMeshBone
{
    std::string Name;
    // -1 for a root; always lower than the bone's own index.
    int32 Parent = -1;
    FTransform ReferenceLocal;
};

struct FSkinnedVertex
{
    float Position[3] = {};
    float Normal[3] = {0.0f, 0.0f, 1.0f};
    float Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8 Joints[4] = {};
    // Sum to 1.
    float Weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
};

class USkeletalMesh : public UObject
{
    VN_CLASS(USkeletalMesh, UObject)
public:
    // The renderer's bone array holds this many (it fits the least uniform space OpenGL 3.3 promises).
    static constexpr int32 MaxBones = 48;

    // False with a reason when the parts do not fit together (parents, counts, joint indices);
    // the mesh is then left as it was.
    bool SetGeometry(std::vector<FMeshBone> InBones, std::vector<FSkinMatrix> InInverseBind,
                     std::vector<FSkinnedVertex> InVertices, std::vector<uint32> InIndices, std::string& OutError);

    int32 FindBoneIndex(std::string_view BoneName) const;
    int32 GetNumBones() const { return static_cast<int32>(Bones.size()); }
    const std::vector<FMeshBone>& GetBones() const { return Bones; }
    const std::vector<FSkinMatrix>& GetInverseBind() const { return InverseBind; }
    const std::vector<FSkinnedVertex>& GetVertices() const { return Vertices; }
    const std::vector<uint32>& GetIndices() const { return Indices; }
    // The radius around the mesh origin that holds every vertex in the reference pose.
    float GetBoundsRadius() const { return BoundsRadius; }

    // Takes ownership of Clip under Name (matched ignoring case by FindClip).
    void AddClip(const std::string& Name, UAnimSequence* Clip);
    UAnimSequence* FindClip(std::string_view Name) const;
    const std::vector<std::pair<std::string, UAnimSequence*>>& GetClips() const { return Clips; }

private:
    std::vector<FMeshBone> Bones;
    std::vector<FSkinMatrix> InverseBind;
    std::vector<FSkinnedVertex> Vertices;
    std::vector<uint32> Indices;
    float BoundsRadius = 0.0f;
    std::vector<std::pair<std::string, UAnimSequence*>> Clips;
};
