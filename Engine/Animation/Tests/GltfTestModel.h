// A small glTF model the import tests build and then break in one place: two
// joints (the child listed first, to show the reordering), one triangle bound
// to the child, one clip turning the child. Written to text with tinygltf.
#pragma once
#include <tiny_gltf.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace VNGltfTest
{
// Appends the values to buffer 0 and describes them with a new view and a new accessor, whose
// index it returns. Buffer 0 must exist already. Count is in elements, not numbers: nine floats of
// type VEC3 are a count of 3. Type and ComponentType are not checked against T, so the caller must
// make them agree.
template <typename T>
inline int AddAccessor(tinygltf::Model& Model, const std::vector<T>& Values, int Type, int ComponentType, size_t Count)
{
    std::vector<unsigned char>& Data = Model.buffers[0].data;
    tinygltf::BufferView View;
    View.buffer = 0;
    // Taken before the buffer grows, so it marks where the new bytes begin.
    View.byteOffset = Data.size();
    View.byteLength = Values.size() * sizeof(T);
    Data.resize(Data.size() + View.byteLength);
    // The destination is fetched after the resize, which may have moved the buffer.
    std::memcpy(Data.data() + View.byteOffset, Values.data(), View.byteLength);
    Model.bufferViews.push_back(View);
    tinygltf::Accessor Accessor;
    Accessor.bufferView = static_cast<int>(Model.bufferViews.size() - 1);
    Accessor.componentType = ComponentType;
    Accessor.type = Type;
    Accessor.count = Count;
    Model.accessors.push_back(Accessor);
    return static_cast<int>(Model.accessors.size() - 1);
}

// Node 0 "arm" (child, 1 m up from node 1), node 1 "base" at the origin, node 2 the mesh.
inline tinygltf::Model TwoBoneModel()
{
    tinygltf::Model Model;
    Model.asset.version = "2.0";
    // AddAccessor writes into buffer 0, so it has to be there before the first call.
    Model.buffers.resize(1);
    tinygltf::Node Arm;
    Arm.name = "arm";
    Arm.translation = {0.0, 1.0, 0.0};
    tinygltf::Node Base;
    Base.name = "base";
    // Children are node indices, and a node's index is its place in the list below, so 0 is the
    // arm.
    Base.children = {0};
    Model.nodes = {Arm, Base};
    tinygltf::Skin Skin;
    Skin.joints = {0, 1};
    // Matrices are stored column by column, so the translation is in the last four numbers of
    // each: -1 up for the arm, undoing its height of 1 m, and none for the base. Their order must
    // match the skin's joints.
    const std::vector<float> InverseBind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1,
                                            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Skin.inverseBindMatrices = AddAccessor(Model, InverseBind, TINYGLTF_TYPE_MAT4, TINYGLTF_COMPONENT_TYPE_FLOAT, 2);
    Model.skins.push_back(Skin);

    // A triangle 1 m up, in front (+Z): bound to joint 0, the arm.
    const std::vector<float> Positions = {0, 1, 1, 0.5f, 1, 1, 0, 1.5f, 1};
    const std::vector<float> Normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    // These index the skin's joint list, not the nodes. Unused slots also hold 0, and their zero
    // weights keep them from counting.
    const std::vector<uint16_t> Joints = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<float> Weights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<uint16_t> Indices = {0, 1, 2};
    tinygltf::Primitive Primitive;
    Primitive.mode = TINYGLTF_MODE_TRIANGLES;
    Primitive.attributes["POSITION"] = AddAccessor(Model, Positions, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, 3);
    Primitive.attributes["NORMAL"] = AddAccessor(Model, Normals, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, 3);
    Primitive.attributes["JOINTS_0"] = AddAccessor(Model, Joints, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 3);
    Primitive.attributes["WEIGHTS_0"] = AddAccessor(Model, Weights, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT, 3);
    Primitive.indices = AddAccessor(Model, Indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 3);
    tinygltf::Mesh Mesh;
    Mesh.primitives.push_back(Primitive);
    Model.meshes.push_back(Mesh);
    tinygltf::Node MeshNode;
    MeshNode.mesh = 0;
    MeshNode.skin = 0;
    Model.nodes.push_back(MeshNode);

    // "Swing": the arm turns 90 degrees about glTF's +X over 2 s.
    const std::vector<float> Times = {0.0f, 2.0f};
    // The sine and cosine of 45 degrees, half of the 90 degree turn, as a quaternion needs.
    const float S = 0.70710678f;
    const std::vector<float> Rotations = {0, 0, 0, 1, S, 0, 0, S};
    tinygltf::Animation Swing;
    Swing.name = "Swing";
    tinygltf::AnimationSampler Sampler;
    Sampler.input = AddAccessor(Model, Times, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_FLOAT, 2);
    // glTF requires these bounds on key times. They must be set before the next AddAccessor call,
    // while the times are still the last accessor.
    Model.accessors.back().minValues = {0.0};
    Model.accessors.back().maxValues = {2.0};
    Sampler.output = AddAccessor(Model, Rotations, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT, 2);
    Sampler.interpolation = "LINEAR";
    Swing.samplers.push_back(Sampler);
    tinygltf::AnimationChannel Channel;
    Channel.sampler = 0;
    // A node index, unlike the vertices' joints; both happen to be 0 for the arm.
    Channel.target_node = 0;
    Channel.target_path = "rotation";
    Swing.channels.push_back(Channel);
    Model.animations.push_back(Swing);
    tinygltf::Scene Scene;
    // Only the roots are listed: the base, which brings the arm as its child, and the mesh node.
    Scene.nodes = {1, 2};
    Model.scenes.push_back(Scene);
    Model.defaultScene = 0;
    return Model;
}

inline std::string ToText(const tinygltf::Model& Model)
{
    tinygltf::TinyGLTF Writer;
    std::ostringstream Stream;
    // The two flags turn off pretty printing and binary output. The buffer goes into the JSON as a
    // base64 data URI, which the test that swaps that URI for a file path relies on.
    Writer.WriteGltfSceneToStream(&Model, Stream, false, false);
    return Stream.str();
}
} // namespace VNGltfTest
