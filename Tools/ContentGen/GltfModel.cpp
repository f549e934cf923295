/*
 * Packs a body's skeleton, geometry and clips into a tinygltf model whose binary data all sits in
 * buffer 0. BuildModel creates that buffer, then passes the same model through AddSkeleton,
 * AddMesh and AddClips, which store their arrays with AddAccessor and keep the index it returns.
 * The parts are tied together by index: bone i is both node i and joint i, and vertices and tracks
 * name their bones by that number. The skeleton's nodes must therefore be the first ones added.
 */
#include "GltfModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VNBody
{
namespace
{
// Appends Values to the buffer as a new view and accessor; returns the accessor.
template <typename T>
int AddAccessor(tinygltf::Model& Model, const std::vector<T>& Values, int Type, int ComponentType, size_t Count, int Target = 0)
{
    // Buffer 0 must already exist. Count is in elements, not scalars: ten positions are 30 floats
    // with a Count of 10. T must have the size ComponentType names, as the bytes are copied
    // unconverted.
    std::vector<unsigned char>& Data = Model.buffers[0].data;
    // glTF wants accessor data aligned to its component size, and 4 covers the floats, shorts and
    // 32-bit indices used here. A buffer of 6 bytes is padded so that the next view starts at 8.
    while (Data.size() % 4 != 0)
    {
        Data.push_back(0);
    }
    tinygltf::BufferView View;
    View.buffer = 0;
    View.byteOffset = Data.size();
    View.byteLength = Values.size() * sizeof(T);
    // Left at 0, no target is named, as for the animation data and inverse bind matrices, which
    // are not vertex or index data.
    View.target = Target;
    const size_t Start = Data.size();
    Data.resize(Start + View.byteLength);
    std::memcpy(Data.data() + Start, Values.data(), View.byteLength);
    Model.bufferViews.push_back(View);

    tinygltf::Accessor Accessor;
    Accessor.bufferView = static_cast<int>(Model.bufferViews.size() - 1);
    Accessor.componentType = ComponentType;
    Accessor.type = Type;
    Accessor.count = Count;
    Model.accessors.push_back(Accessor);
    return static_cast<int>(Model.accessors.size() - 1);
}

void AddMesh(tinygltf::Model& Model, const FBody& Body)
{
    const FGeometry& Geometry = Body.Geometry;
    std::vector<float> Positions, Normals, Colors, Weights;
    std::vector<uint16_t> Joints;
    // Seeded beyond the expected coordinates, so the first vertex replaces both bounds.
    std::vector<double> Min = {1e9, 1e9, 1e9}, Max = {-1e9, -1e9, -1e9};
    for (const FVertex& Vertex : Geometry.Vertices)
    {
        const FVec3& Position = Vertex.Position;
        const FVec3& Normal = Vertex.Normal;
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            Min[Axis] = std::min<double>(Min[Axis], Position[Axis]);
            Max[Axis] = std::max<double>(Max[Axis], Position[Axis]);
        }
        Positions.insert(Positions.end(), Position.begin(), Position.end());
        Normals.insert(Normals.end(), Normal.begin(), Normal.end());
        Colors.insert(Colors.end(), Vertex.Color.begin(), Vertex.Color.end());
        // Each vertex follows one bone rigidly: the first slot carries the full weight and the
        // other three are filler, because glTF stores joints and weights in fours. The bone number
        // indexes the skin's joint list, which AddSkeleton keeps in bone order.
        Joints.insert(Joints.end(), {Vertex.Bone, 0, 0, 0});
        Weights.insert(Weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
    }
    const size_t Count = Geometry.Vertices.size();
    tinygltf::Primitive Primitive;
    Primitive.mode = TINYGLTF_MODE_TRIANGLES;
    Primitive.attributes["POSITION"] = AddAccessor(Model, Positions, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, Count,
                                                   TINYGLTF_TARGET_ARRAY_BUFFER);
    // glTF requires bounds on POSITION. They go on the last accessor, so they must be set before
    // the next AddAccessor call.
    Model.accessors.back().minValues = Min;
    Model.accessors.back().maxValues = Max;
    Primitive.attributes["NORMAL"] = AddAccessor(Model, Normals, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, Count,
                                                 TINYGLTF_TARGET_ARRAY_BUFFER);
    Primitive.attributes["COLOR_0"] = AddAccessor(Model, Colors, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT, Count,
                                                  TINYGLTF_TARGET_ARRAY_BUFFER);
    Primitive.attributes["JOINTS_0"] = AddAccessor(Model, Joints, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                                   Count, TINYGLTF_TARGET_ARRAY_BUFFER);
    Primitive.attributes["WEIGHTS_0"] = AddAccessor(Model, Weights, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT, Count,
                                                    TINYGLTF_TARGET_ARRAY_BUFFER);
    Primitive.indices = AddAccessor(Model, Geometry.Indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                                    Geometry.Indices.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    tinygltf::Mesh Mesh;
    Mesh.name = "Body";
    Mesh.primitives.push_back(Primitive);
    Model.meshes.push_back(Mesh);
}

void AddSkeleton(tinygltf::Model& Model, const FBody& Body)
{
    // Offsets are relative to the parent and become node translations, while Positions gives the
    // places in the body's space that the inverse binds need.
    const std::vector<FBone>& All = Body.Skeleton.Bones();
    const std::vector<FVec3> At = Body.Skeleton.Positions();
    tinygltf::Skin Skin;
    Skin.name = "Body";
    std::vector<float> InverseBind;
    for (size_t Bone = 0; Bone < All.size(); ++Bone)
    {
        tinygltf::Node Node;
        Node.name = All[Bone].Name;
        const FVec3& Offset = All[Bone].Offset;
        Node.translation = {Offset[0], Offset[1], Offset[2]};
        // Bones store their parent but glTF nodes list their children, so each bone searches the
        // whole list for those naming it.
        for (size_t Child = 0; Child < All.size(); ++Child)
        {
            if (All[Child].Parent == static_cast<int>(Bone))
            {
                Node.children.push_back(static_cast<int>(Child));
            }
        }
        Model.nodes.push_back(Node);
        Skin.joints.push_back(static_cast<int>(Bone));
        // Rest rotations are the identity: the inverse bind only moves back from the bone.
        InverseBind.insert(InverseBind.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -At[Bone][0], -At[Bone][1], -At[Bone][2], 1});
    }
    // Bone 0 has to be the root of all the others: it is the skin's skeleton and the only joint
    // the scene lists, so a bone outside its tree would be outside the scene.
    Skin.skeleton = 0;
    Skin.inverseBindMatrices = AddAccessor(Model, InverseBind, TINYGLTF_TYPE_MAT4, TINYGLTF_COMPONENT_TYPE_FLOAT, All.size());
    Model.skins.push_back(Skin);
    tinygltf::Node MeshNode;
    MeshNode.name = "Body";
    // Refers to the mesh that AddMesh adds afterwards as the model's first.
    MeshNode.mesh = 0;
    MeshNode.skin = 0;
    Model.nodes.push_back(MeshNode);
    tinygltf::Scene Scene;
    // The mesh node stands beside the joint tree, not under it; glTF places a skinned mesh by its
    // joints and ignores that node's own transform.
    Scene.nodes = {0, static_cast<int>(Model.nodes.size() - 1)};
    Model.scenes.push_back(Scene);
    Model.defaultScene = 0;
}

void AddChannel(tinygltf::Animation& Animation, int Input, int Output, int Node, const char* Path)
{
    // Samplers are numbered within their animation, so the channel takes the index of the one just
    // pushed. Input and Output are accessor indices in the model.
    tinygltf::AnimationSampler Sampler;
    Sampler.input = Input;
    Sampler.output = Output;
    Sampler.interpolation = "LINEAR";
    Animation.samplers.push_back(Sampler);
    tinygltf::AnimationChannel Channel;
    Channel.sampler = static_cast<int>(Animation.samplers.size() - 1);
    Channel.target_node = Node;
    Channel.target_path = Path;
    Animation.channels.push_back(Channel);
}

void AddClips(tinygltf::Model& Model, const FBody& Body)
{
    for (const FClip& Clip : Body.Clips)
    {
        tinygltf::Animation Animation;
        Animation.name = Clip.Name;
        for (const FTrack& Track : Clip.Tracks)
        {
            const size_t Keys = Track.Times.size();
            const int Times = AddAccessor(Model, Track.Times, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_FLOAT, Keys);
            // glTF requires bounds on key times. First and last serve as the bounds only if the
            // track has keys and they are in ascending order.
            Model.accessors.back().minValues = {Track.Times.front()};
            Model.accessors.back().maxValues = {Track.Times.back()};
            std::vector<float> Rotations;
            for (const FQuat4& Q : Track.Rotations)
            {
                // Written in the quaternion's own order, which must be x, y, z, w for glTF.
                Rotations.insert(Rotations.end(), Q.begin(), Q.end());
            }
            AddChannel(Animation, Times,
                       AddAccessor(Model, Rotations, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT, Track.Rotations.size()),
                       Track.Bone, "rotation");
            // Tracks without translations leave the bone at its node's offset. Where they exist,
            // they replace that offset instead of adding to it, and there must be one per key
            // time, since Keys is their count. The rotation channel's times are reused.
            if (!Track.Translations.empty())
            {
                std::vector<float> Translations;
                for (const FVec3& T : Track.Translations)
                {
                    Translations.insert(Translations.end(), T.begin(), T.end());
                }
                AddChannel(Animation, Times,
                           AddAccessor(Model, Translations, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, Keys),
                           Track.Bone, "translation");
            }
        }
        Model.animations.push_back(Animation);
    }
}
} // namespace

tinygltf::Model BuildModel(const FBody& Body)
{
    tinygltf::Model Model;
    Model.asset.version = "2.0";
    Model.asset.generator = "Vorna content generator";
    // AddAccessor writes into this buffer, so it has to exist before any of the calls below.
    Model.buffers.resize(1);
    AddSkeleton(Model, Body);
    AddMesh(Model, Body);
    AddClips(Model, Body);
    return Model;
}
} // namespace VNBody
