// Static geometry from glTF: the unskinned meshes' triangles in the engine's frame
// with their colours, the collision a mesh's extras note, and the files refused.
#include "Animation/GltfStatic.h"

#include "GltfTestModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The two-bone model (its skinned triangle left out) plus an unskinned red quad 1 m ahead
// in glTF's front (+Z), noted as a box.
tinygltf::Model StaticModel()
{
    tinygltf::Model Model = VNGltfTest::TwoBoneModel();
    const std::vector<float> Positions = {-0.5f, 0, 1, 0.5f, 0, 1, 0.5f, 1, 1, -0.5f, 1, 1};
    const std::vector<float> Normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    // Three floats per vertex with no alpha, so the import has to supply it.
    const std::vector<float> Colours = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
    // The two triangles share corners 0 and 2, which is why four vertices serve six indices.
    const std::vector<uint16_t> Indices = {0, 1, 2, 0, 2, 3};
    tinygltf::Primitive Quad;
    Quad.mode = TINYGLTF_MODE_TRIANGLES;
    Quad.attributes["POSITION"] = VNGltfTest::AddAccessor(Model, Positions, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, 4);
    Quad.attributes["NORMAL"] = VNGltfTest::AddAccessor(Model, Normals, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, 4);
    Quad.attributes["COLOR_0"] = VNGltfTest::AddAccessor(Model, Colours, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, 4);
    Quad.indices = VNGltfTest::AddAccessor(Model, Indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 6);
    tinygltf::Mesh Mesh;
    Mesh.primitives.push_back(Quad);
    tinygltf::Value::Object Note;
    Note["shape"] = tinygltf::Value(std::string("box"));
    // Already in the engine's units and axes: the import is expected to return the 10 in the
    // middle as it is. Scaling it would give 1000, and swapping the axes would give 50.
    Note["halfExtent"] = tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(50.0), tinygltf::Value(10.0), tinygltf::Value(50.0)});
    tinygltf::Value::Object Extras;
    Extras["collision"] = tinygltf::Value(Note);
    Mesh.extras = tinygltf::Value(Extras);
    // Mesh and node are both added last, so the tests can reach the quad through back().
    Model.meshes.push_back(Mesh);
    tinygltf::Node Node;
    // The node names a mesh but no skin, and that is what makes its triangles static.
    Node.mesh = static_cast<int>(Model.meshes.size() - 1);
    Model.nodes.push_back(Node);
    Model.scenes[0].nodes.push_back(static_cast<int>(Model.nodes.size() - 1));
    return Model;
}

tinygltf::Value::Object& CollisionOf(tinygltf::Model& Model)
{
    // Returns a reference into the model's own extras, so a change made through it is written out
    // with the model. It needs the note that StaticModel puts on the last mesh.
    return Model.meshes.back().extras.Get<tinygltf::Value::Object>()["collision"].Get<tinygltf::Value::Object>();
}
} // namespace

TEST(GltfStatic, TheUnskinnedTrianglesComeInTheEnginesFrameWithTheirColoursAndCollision)
{
    FStaticGeometry Geometry;
    std::string Error;
    ASSERT_TRUE(VNGltf::ImportStaticGeometryFromText(VNGltfTest::ToText(StaticModel()), Geometry, Error)) << Error;
    ASSERT_EQ(Geometry.Vertices.size(), 4u) << "the skinned triangle is not static";
    ASSERT_EQ(Geometry.Indices.size(), 6u);
    // glTF (x, y up, z front) in metres is our (x, y = its z, z = its y) in centimetres.
    const FStaticVertex& Corner = Geometry.Vertices[2];
    // Corner 2 is (0.5, 1, 1) in glTF. Its height and depth are equal, so the position cannot show
    // that those axes were swapped; the normal does, with glTF's (0, 0, 1) arriving as +Y.
    EXPECT_FLOAT_EQ(Corner.Position[0], 50.0f);
    EXPECT_FLOAT_EQ(Corner.Position[1], 100.0f);
    EXPECT_FLOAT_EQ(Corner.Position[2], 100.0f);
    EXPECT_FLOAT_EQ(Corner.Normal[1], 1.0f);
    EXPECT_FLOAT_EQ(Corner.Color[0], 1.0f);
    EXPECT_FLOAT_EQ(Corner.Color[1], 0.0f);
    EXPECT_FLOAT_EQ(Corner.Color[3], 1.0f) << "RGB colours get alpha 1";
    EXPECT_EQ(Geometry.Collision.Shape, "box");
    EXPECT_DOUBLE_EQ(Geometry.Collision.HalfExtent[1], 10.0);
}

TEST(GltfStatic, BrokenFilesAndNotesAreRefusedWithAReason)
{
    using FBreak = std::function<void(tinygltf::Model&)>;
    // Turning the quad into lines leaves only the skinned triangle, which does not count as static
    // geometry. The last case points the node at mesh 40 in a model that has two.
    const std::pair<const char*, FBreak> Cases[] = {
        {"only skinned triangles", [](tinygltf::Model& M) { M.meshes.back().primitives[0].mode = TINYGLTF_MODE_LINE; }},
        {"a triangle past the vertices", [](tinygltf::Model& M) {
             // The quad has four vertices, so indices above 3 are out of range.
             uint16_t Bad = 9;
             const tinygltf::Accessor& Indices = M.accessors[static_cast<size_t>(M.meshes.back().primitives[0].indices)];
             // The view's offset alone finds the first index, because AddAccessor gives each
             // accessor a view of its own and leaves the accessor's offset at 0.
             std::memcpy(M.buffers[0].data.data() + M.bufferViews[static_cast<size_t>(Indices.bufferView)].byteOffset, &Bad,
                         sizeof(Bad));
         }},
        {"half a triangle", [](tinygltf::Model& M) {
             // Four indices make one triangle with one index left over.
             M.accessors[static_cast<size_t>(M.meshes.back().primitives[0].indices)].count = 4;
         }},
        {"an unknown collision shape", [](tinygltf::Model& M) { CollisionOf(M)["shape"] = tinygltf::Value(std::string("torus")); }},
        {"a negative collision size", [](tinygltf::Model& M) {
             CollisionOf(M)["halfExtent"] =
                 tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(-1.0), tinygltf::Value(1.0), tinygltf::Value(1.0)});
         }},
        {"a node naming no mesh", [](tinygltf::Model& M) { M.nodes.back().mesh = 40; }},
    };
    for (const auto& [Name, Break] : Cases)
    {
        tinygltf::Model Model = StaticModel();
        Break(Model);
        // Declared inside the loop so that no case sees the geometry or message of the one before.
        FStaticGeometry Geometry;
        std::string Error;
        EXPECT_FALSE(VNGltf::ImportStaticGeometryFromText(VNGltfTest::ToText(Model), Geometry, Error)) << Name;
        EXPECT_FALSE(Error.empty()) << Name;
    }
    FStaticGeometry Geometry;
    std::string Error;
    EXPECT_FALSE(VNGltf::ImportStaticGeometryFromText("{ not json", Geometry, Error));
}
