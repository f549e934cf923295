/*
 * Holds bones as a flat list whose parents are indices, and turns their offsets into positions by
 * adding them down the chain. HumanoidSkeleton fills such a list through Add, and StretchBody
 * scales skeleton and mesh together so that the skin stays on its joints.
 */
#include "BodyRig.h"

#include <algorithm>

namespace VNBody
{
int FSkeleton::Add(const std::string& Name, const std::string& Parent, const FVec3& Offset)
{
    // The parent has to be added first. A name that isn't found gives -1, the same as no parent,
    // and the bone becomes a root.
    List.push_back(FBone{Name, Parent.empty() ? -1 : Find(Parent), Offset});
    return static_cast<int>(List.size() - 1);
}

int FSkeleton::Find(const std::string& Name) const
{
    // With duplicate names the first one added wins.
    for (size_t Index = 0; Index < List.size(); ++Index)
    {
        if (List[Index].Name == Name)
        {
            return static_cast<int>(Index);
        }
    }
    return -1;
}

std::vector<FVec3> FSkeleton::Positions() const
{
    std::vector<FVec3> Out(List.size());
    for (size_t Index = 0; Index < List.size(); ++Index)
    {
        // Add can only find bones already in the list, so a parent's position is ready before its
        // children need it.
        const FVec3 Parent = List[Index].Parent < 0 ? FVec3{0, 0, 0} : Out[static_cast<size_t>(List[Index].Parent)];
        Out[Index] = Parent + List[Index].Offset;
    }
    return Out;
}

// An unknown bone gives the origin, which can't be told from a bone that sits there. Each call
// works out all the positions, so use Positions when many are needed.
FVec3 FSkeleton::At(const std::string& Name) const
{
    const int Bone = Find(Name);
    return Bone < 0 ? FVec3{0, 0, 0} : Positions()[static_cast<size_t>(Bone)];
}

void FSkeleton::Stretch(const FVec3& Scale)
{
    for (FBone& Bone : List)
    {
        Bone.Offset = {Bone.Offset[0] * Scale[0], Bone.Offset[1] * Scale[1], Bone.Offset[2] * Scale[2]};
    }
}

FSkeleton HumanoidSkeleton(const FHumanoidFrame& Frame)
{
    FSkeleton Skeleton;
    Skeleton.Add("root", "", {0, 0, 0});
    Skeleton.Add("pelvis", "root", Frame.Pelvis);
    Skeleton.Add("spine", "pelvis", Frame.Spine);
    Skeleton.Add("chest", "spine", Frame.Chest);
    Skeleton.Add("neck", "chest", Frame.Neck);
    Skeleton.Add("head", "neck", Frame.Head);
    for (const bool bLeft : {true, false})
    {
        const std::string Side = bLeft ? "_l" : "_r";
        auto Sided = [bLeft](const FVec3& V) { return bLeft ? V : Mirrored(V); };
        Skeleton.Add("upperarm" + Side, "chest", Sided(Frame.Shoulder));
        Skeleton.Add("lowerarm" + Side, "upperarm" + Side, Sided(Frame.Elbow));
        Skeleton.Add("hand" + Side, "lowerarm" + Side, Sided(Frame.Wrist));
    }
    // A second loop, not part of the first, so that both arms (6 to 11) come before both legs (12
    // to 17).
    for (const bool bLeft : {true, false})
    {
        const std::string Side = bLeft ? "_l" : "_r";
        auto Sided = [bLeft](const FVec3& V) { return bLeft ? V : Mirrored(V); };
        Skeleton.Add("thigh" + Side, "pelvis", Sided(Frame.Hip));
        Skeleton.Add("calf" + Side, "thigh" + Side, Sided(Frame.Knee));
        Skeleton.Add("foot" + Side, "calf" + Side, Sided(Frame.Ankle));
    }
    return Skeleton;
}

float TopOf(const FGeometry& Geometry)
{
    // Starting from 0 means that empty geometry, or geometry wholly below the ground, gives 0.
    float Top = 0.0f;
    for (const FVertex& Vertex : Geometry.Vertices)
    {
        Top = std::max(Top, Vertex.Position[1]);
    }
    return Top;
}

void StretchBody(FBody& Body, const FVec3& Scale)
{
    Body.Skeleton.Stretch(Scale);
    for (FVertex& Vertex : Body.Geometry.Vertices)
    {
        Vertex.Position = {Vertex.Position[0] * Scale[0], Vertex.Position[1] * Scale[1], Vertex.Position[2] * Scale[2]};
        // Normals are divided by the scale, so no factor may be 0. Stretching X by 2 turns a
        // normal of (0.71, 0.71, 0) into (0.45, 0.89, 0), leaning away from the stretched axis.
        Vertex.Normal = Normalized({Vertex.Normal[0] / Scale[0], Vertex.Normal[1] / Scale[1], Vertex.Normal[2] / Scale[2]});
    }
}
} // namespace VNBody
