/*
 * Builds a skeletal mesh and its clips from a glTF file, using the file's first skin. The skeleton
 * is read first because vertices need its joint-to-bone map; geometry follows, and animations are
 * added once the mesh exists. A problem in the skeleton or geometry yields null, while a bad
 * animation is left out and reported in OutError beside a usable mesh.
 */
#include "Animation/GltfImport.h"

#include "GltfAccessors.h"

#include "Object/Object.h"

#include "Core/FileHelper.h"

#include <algorithm>
#include <map>

namespace
{
// Parts the node does not give keep the value of a default FTransform. Scale swaps its last two
// axes like positions, but without the factor of 100.
FTransform NodeLocal(const tinygltf::Node& Node)
{
    FTransform Local;
    if (Node.translation.size() == 3)
    {
        Local.SetTranslation(VNGltf::ToEnginePoint(Node.translation[0], Node.translation[1], Node.translation[2]));
    }
    if (Node.rotation.size() == 4)
    {
        Local.SetRotation(VNGltf::ToEngineRotation(Node.rotation[0], Node.rotation[1], Node.rotation[2], Node.rotation[3]));
    }
    if (Node.scale.size() == 3)
    {
        Local.SetScale3D(FVector(Node.scale[0], Node.scale[2], Node.scale[1]));
    }
    return Local;
}

// The skeleton in bone order. Bones and InverseBind run in parallel, and JointToBone leads from
// the file's numbering to theirs.
struct FSkeletonOrder
{
    std::vector<FMeshBone> Bones;
    std::vector<FSkinMatrix> InverseBind;
    // glTF joint index to bone index.
    std::vector<int32> JointToBone;
};

int32 JointDepth(const std::vector<int32>& JointParent, int32 Joint)
{
    int32 Depth = 0;
    // The limit on Depth ends the walk when the file's joints form a cycle, which would otherwise
    // loop forever.
    for (int32 At = JointParent[Joint]; At >= 0 && Depth <= USkeletalMesh::MaxBones; At = JointParent[At])
    {
        ++Depth;
    }
    return Depth;
}

bool ReadSkeleton(const tinygltf::Model& Model, const tinygltf::Skin& Skin, FSkeletonOrder& Out, std::string& OutError)
{
    const size_t Count = Skin.joints.size();
    if (Count == 0 || Count > static_cast<size_t>(USkeletalMesh::MaxBones))
    {
        OutError = "the skin needs 1 to " + std::to_string(USkeletalMesh::MaxBones) + " joints";
        return false;
    }
    std::map<int, int32> NodeToJoint;
    for (size_t Joint = 0; Joint < Count; ++Joint)
    {
        const int Node = Skin.joints[Joint];
        if (Node < 0 || static_cast<size_t>(Node) >= Model.nodes.size() || !Model.nodes[Node].matrix.empty())
        {
            OutError = "a joint is no node, or a node given as a matrix (only translation, rotation, scale are read)";
            return false;
        }
        NodeToJoint[Node] = static_cast<int32>(Joint);
    }
    // glTF nodes list children rather than parents, so the links are turned round here. A joint
    // whose parent node is not in the skin keeps -1 and becomes a root.
    std::vector<int32> JointParent(Count, -1);
    for (const auto& [Node, Joint] : NodeToJoint)
    {
        for (int Child : Model.nodes[Node].children)
        {
            if (auto Found = NodeToJoint.find(Child); Found != NodeToJoint.end())
            {
                JointParent[Found->second] = Joint;
            }
        }
    }
    std::vector<float> InverseBind;
    if (!VNGltfRead::Floats(Model, Skin.inverseBindMatrices, TINYGLTF_TYPE_MAT4, Count, InverseBind, OutError))
    {
        return false;
    }
    // Parents first: by depth, keeping the file's order among equals.
    std::vector<int32> Order(Count);
    for (size_t Joint = 0; Joint < Count; ++Joint)
    {
        Order[Joint] = static_cast<int32>(Joint);
    }
    // Stable, so that joints of equal depth keep their order and the same file gives the same bone
    // numbers.
    std::stable_sort(Order.begin(), Order.end(),
                     [&](int32 A, int32 B) { return JointDepth(JointParent, A) < JointDepth(JointParent, B); });
    // Inverts Order. If joint 1 is the root and joints 0 and 2 are its children, Order is 1, 0, 2
    // and JointToBone becomes 1, 0, 2 as well: joint 0 is bone 1, joint 1 is bone 0. It has to be
    // complete before parents are translated below.
    Out.JointToBone.assign(Count, -1);
    for (size_t Bone = 0; Bone < Count; ++Bone)
    {
        Out.JointToBone[Order[Bone]] = static_cast<int32>(Bone);
    }
    for (int32 Joint : Order)
    {
        const tinygltf::Node& Node = Model.nodes[Skin.joints[Joint]];
        FMeshBone Bone;
        // The substitute name uses the joint's number in the file, not its bone number.
        Bone.Name = Node.name.empty() ? "bone_" + std::to_string(Joint) : Node.name;
        Bone.Parent = JointParent[Joint] < 0 ? -1 : Out.JointToBone[JointParent[Joint]];
        Bone.ReferenceLocal = NodeLocal(Node);
        Out.Bones.push_back(std::move(Bone));
        // The file stores these matrices in joint order, 16 floats each, so the joint number picks
        // the block while push_back puts it in bone order.
        Out.InverseBind.push_back(VNGltfRead::ToEngineMatrix(InverseBind.data() + static_cast<size_t>(Joint) * 16));
    }
    return true;
}

bool ReadSkinnedMeshes(const tinygltf::Model& Model, int SkinIndex, const FSkeletonOrder& Skeleton,
                       std::vector<FSkinnedVertex>& OutVertices, std::vector<uint32>& OutIndices, std::string& OutError)
{
    for (const tinygltf::Node& Node : Model.nodes)
    {
        // The node's own transform is not applied, since in glTF the joints alone place a skinned
        // mesh. A mesh used by two such nodes is appended twice.
        if (Node.skin != SkinIndex || Node.mesh < 0)
        {
            continue;
        }
        if (static_cast<size_t>(Node.mesh) >= Model.meshes.size())
        {
            OutError = "a node names a mesh the file lacks";
            return false;
        }
        for (const tinygltf::Primitive& Primitive : Model.meshes[Node.mesh].primitives)
        {
            if (!VNGltfRead::Primitive(Model, Primitive, Skeleton.JointToBone, OutVertices, OutIndices, OutError))
            {
                return false;
            }
        }
    }
    // Also reached when the primitives found were not triangle lists, as those are passed over
    // without an error.
    if (OutIndices.empty())
    {
        OutError = "no triangles use the skin";
        return false;
    }
    return true;
}

void ReadAnimations(const tinygltf::Model& Model, USkeletalMesh& Mesh, std::string& OutError)
{
    for (size_t Index = 0; Index < Model.animations.size(); ++Index)
    {
        const tinygltf::Animation& Animation = Model.animations[Index];
        UAnimSequence* Clip = NewObject<UAnimSequence>(&Mesh);
        float Length = 0.0f;
        std::string Problem;
        if (!VNGltfRead::Animation(Model, Animation, *Clip, Length, Problem))
        {
            // Each problem is added after a semicolon rather than ending the import, so one
            // unreadable animation does not cost the others.
            OutError += (OutError.empty() ? "" : "; ") + ("animation " + Animation.name + ": " + Problem);
            Clip->DestroyObject();
            continue;
        }
        Clip->SetPlayLength(Length);
        Mesh.AddClip(Animation.name.empty() ? "clip_" + std::to_string(Index) : Animation.name, Clip);
    }
}
} // namespace

namespace VNGltf
{
// The point (1, 2, 3) becomes (100, 300, 200).
FVector ToEnginePoint(double X, double Y, double Z)
{
    // glTF's up (+Y) is our +Z and its front (+Z) our +Y; a reflection, so rotations turn the other way.
    return FVector(X, Z, Y) * 100.0;
}

FQuat ToEngineRotation(double X, double Y, double Z, double W)
{
    // The axis swaps like a point, and negating it reverses the turn to suit the mirrored frame. A
    // quarter turn about glTF's Y, (0, 0.707, 0, 0.707), becomes (0, 0, -0.707, 0.707), a turn
    // about our Z in the other direction.
    return FQuat(-X, -Z, -Y, W).GetNormalized();
}

// A returned mesh does not mean OutError is empty: it may list animations that were left out. Null
// means that nothing was imported.
USkeletalMesh* ImportSkeletalMeshFromText(const std::string& Text, UObject* Outer, std::string& OutError)
{
    tinygltf::Model Model;
    if (!VNGltfRead::ParseModel(Text, Model, OutError))
    {
        return nullptr;
    }
    if (Model.skins.empty())
    {
        OutError = "the file has no skin";
        return nullptr;
    }
    FSkeletonOrder Skeleton;
    std::vector<FSkinnedVertex> Vertices;
    std::vector<uint32> Indices;
    if (!ReadSkeleton(Model, Model.skins[0], Skeleton, OutError) ||
        !ReadSkinnedMeshes(Model, 0, Skeleton, Vertices, Indices, OutError))
    {
        return nullptr;
    }
    // Created after the reading has succeeded, so the earlier returns have no object to destroy.
    USkeletalMesh* Mesh = NewObject<USkeletalMesh>(Outer);
    if (!Mesh->SetGeometry(std::move(Skeleton.Bones), std::move(Skeleton.InverseBind), std::move(Vertices), std::move(Indices),
                           OutError))
    {
        Mesh->DestroyObject();
        return nullptr;
    }
    // Comes last because the clips are created with the mesh as their outer object and added to
    // it.
    ReadAnimations(Model, *Mesh, OutError);
    return Mesh;
}

USkeletalMesh* ImportSkeletalMesh(const std::string& FilePath, UObject* Outer, std::string& OutError)
{
    std::string Text;
    // The size limit is handed to the loading call as well, ahead of the check in ParseModel that
    // covers text from other sources.
    if (!FFileHelper::LoadFileToString(FilePath, Text, OutError, MaxFileBytes))
    {
        return nullptr;
    }
    return ImportSkeletalMeshFromText(Text, Outer, OutError);
}
} // namespace VNGltf
