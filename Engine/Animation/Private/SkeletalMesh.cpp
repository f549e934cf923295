/*
 * Takes in a skinned mesh's geometry as a whole and answers lookups by name. SetGeometry checks
 * bones, bind matrices, vertices and triangles against each other before it stores any of them, so
 * code that reads the mesh can index bones and vertices without checking again. Clips are kept
 * apart from the geometry, and setting new geometry leaves them in place.
 */
#include "Animation/SkeletalMesh.h"

#include "Object/Reflection.h"

#include "Core/StringUtil.h"

#include <cmath>

VN_IMPLEMENT_CLASS(USkeletalMesh)

namespace
{
bool CheckVertices(const std::vector<FSkinnedVertex>& Vertices, size_t BoneCount, std::string& OutError)
{
    for (const FSkinnedVertex& Vertex : Vertices)
    {
        for (int I = 0; I < 4; ++I)
        {
            // Joints and weights have four entries but a position three, so I % 3 visits 0, 1, 2,
            // 0 and stays in bounds. A joint must be in range even when its weight is 0.
            if (Vertex.Joints[I] >= BoneCount || !std::isfinite(Vertex.Weights[I]) || !std::isfinite(Vertex.Position[I % 3]))
            {
                OutError = "a vertex names a bone the skeleton lacks or holds a value that is not a number";
                return false;
            }
        }
    }
    return true;
}
} // namespace

bool USkeletalMesh::SetGeometry(std::vector<FMeshBone> InBones, std::vector<FSkinMatrix> InInverseBind,
                                std::vector<FSkinnedVertex> InVertices, std::vector<uint32> InIndices, std::string& OutError)
{
    if (InBones.empty() || InBones.size() > static_cast<size_t>(MaxBones) || InInverseBind.size() != InBones.size())
    {
        OutError = "a skeleton needs 1 to " + std::to_string(MaxBones) + " bones, each with an inverse bind matrix";
        return false;
    }
    for (size_t Index = 0; Index < InBones.size(); ++Index)
    {
        // Parents come first so that one forward pass can build each bone from a finished parent.
        // Bone 0 can only be a root (-1), while bone 2 may have -1, 0 or 1.
        if (InBones[Index].Parent >= static_cast<int32>(Index) || InBones[Index].Parent < -1 || !InInverseBind[Index].IsFinite())
        {
            OutError = "bone " + InBones[Index].Name + " comes before its parent or has a broken bind matrix";
            return false;
        }
    }
    if (InIndices.size() % 3 != 0 || !CheckVertices(InVertices, InBones.size(), OutError))
    {
        OutError = OutError.empty() ? "the triangle list is not whole triangles" : OutError;
        return false;
    }
    for (uint32 Index : InIndices)
    {
        if (Index >= InVertices.size())
        {
            OutError = "a triangle names a vertex the mesh lacks";
            return false;
        }
    }
    // Nothing above this point changes the mesh, which is what leaves it intact after a refusal.
    // From here on the parameters are moved from, so the bounds must read the member Vertices.
    Bones = std::move(InBones);
    InverseBind = std::move(InInverseBind);
    Vertices = std::move(InVertices);
    Indices = std::move(InIndices);
    double Largest = 0.0;
    for (const FSkinnedVertex& Vertex : Vertices)
    {
        // Measured from the mesh origin, not from the middle of the vertices: a vertex at (3, 4,
        // 0) asks for a radius of 5. A mesh without vertices gets 0.
        Largest = std::max(Largest, FVector(Vertex.Position[0], Vertex.Position[1], Vertex.Position[2]).Size());
    }
    BoundsRadius = static_cast<float>(Largest);
    return true;
}

int32 USkeletalMesh::FindBoneIndex(std::string_view BoneName) const
{
    // Case is ignored, so of two names that differ only in case the lower index wins.
    for (size_t Index = 0; Index < Bones.size(); ++Index)
    {
        if (VNString::EqualsIgnoreCase(Bones[Index].Name, BoneName))
        {
            return static_cast<int32>(Index);
        }
    }
    return -1;
}

void USkeletalMesh::AddClip(const std::string& Name, UAnimSequence* Clip)
{
    // Names are not checked for duplicates: a second clip of the same name is stored, but FindClip
    // keeps returning the first.
    Clips.emplace_back(Name, Clip);
}

UAnimSequence* USkeletalMesh::FindClip(std::string_view Name) const
{
    for (const auto& [ClipName, Clip] : Clips)
    {
        if (VNString::EqualsIgnoreCase(ClipName, Name))
        {
            return Clip;
        }
    }
    return nullptr;
}
