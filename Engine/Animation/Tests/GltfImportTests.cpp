// Reading glTF into skeletal meshes and clips: the change of frame, the bone
// order, skinning in the reference pose and under a clip, and files that are
// broken in one place each.
#include "Animation/AnimPose.h"
#include "Animation/GltfImport.h"

#include "GltfTestModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

namespace
{
void ExpectNear(const FVector& Actual, const FVector& Expected, double Tolerance = 1e-3)
{
    EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
    EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
    EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance);
}

// The vertex as the renderer would place it, skinned by its bones.
FVector SkinnedVertex(const USkeletalMesh& Mesh, const std::vector<FSkinMatrix>& Skin, size_t Index)
{
    // Joints index the skin matrices directly, so they must already be in the mesh's bone order,
    // not the file's. All four slots are looked up, even those with weight 0. The sum is not
    // divided by the total weight, so weights that do not add up to 1 would pull the vertex
    // towards the origin or push it away.
    const FSkinnedVertex& Vertex = Mesh.GetVertices()[Index];
    const FVector P(Vertex.Position[0], Vertex.Position[1], Vertex.Position[2]);
    FVector Sum = FVector::ZeroVector;
    for (int K = 0; K < 4; ++K)
    {
        Sum += Skin[Vertex.Joints[K]].TransformPosition(P) * Vertex.Weights[K];
    }
    return Sum;
}

class FGltfImportTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A refused import leaves the pointer null. Only the last mesh is destroyed here, so a
        // test that imports several successfully must destroy the earlier ones itself.
        if (Mesh)
        {
            Mesh->DestroyObject();
        }
    }
    USkeletalMesh* Import(const std::string& Text)
    {
        // Emptied first so that a message from an earlier import cannot satisfy a later check.
        Error.clear();
        Mesh = VNGltf::ImportSkeletalMeshFromText(Text, nullptr, Error);
        return Mesh;
    }
    // Gives the skin matrices for a clip at a time, or for the reference pose when the clip is
    // null. The clip writes transforms relative to the parent, so it has to be applied before they
    // are chained into component space; the weight of 1 replaces the reference pose outright.
    std::vector<FSkinMatrix> PoseAt(const UAnimSequence* Clip, float Time)
    {
        std::vector<FTransform> Local;
        VNAnimPose::EvaluateLocal(*Mesh, nullptr, Local);
        if (Clip)
        {
            VNAnimPose::ApplyClip(*Mesh, *Clip, Time, 1.0f, Local);
        }
        std::vector<FTransform> Component;
        std::vector<FSkinMatrix> Skin;
        VNAnimPose::ToComponentSpace(*Mesh, Local, Component);
        VNAnimPose::BuildSkinMatrices(*Mesh, Component, Skin);
        return Skin;
    }

    USkeletalMesh* Mesh = nullptr;
    std::string Error;
};
} // namespace

TEST(GltfFrame, RotationsTurnPointsAsTheyDidInGltf)
{
    struct FCase
    {
        FVector Axis;
        double Degrees;
        FVector Point;
    };
    // A quarter turn about each axis, then a slanted axis of unit length, where a wrong sign in a
    // single component would show.
    const FCase Cases[] = {
        {FVector(1, 0, 0), 90.0, FVector(0, 0, 1)}, {FVector(0, 1, 0), 90.0, FVector(1, 0, 0)},
        {FVector(0, 0, 1), 90.0, FVector(0, 1, 0)}, {FVector(0.6, 0.0, 0.8), 37.0, FVector(0.2, -1.0, 0.5)},
    };
    for (const FCase& Case : Cases)
    {
        // The rotation in glTF's own (right-handed) terms, turning the point there.
        const double Half = Case.Degrees * 3.14159265358979 / 360.0;
        // A quaternion holds the sine and cosine of half the angle, hence the division by 360
        // rather than 180 above.
        const FQuat Gltf(Case.Axis.X * std::sin(Half), Case.Axis.Y * std::sin(Half), Case.Axis.Z * std::sin(Half), std::cos(Half));
        const FVector Turned = Gltf.RotateVector(Case.Point);
        const FQuat Engine = VNGltf::ToEngineRotation(Gltf.X, Gltf.Y, Gltf.Z, Gltf.W);
        SCOPED_TRACE(Case.Degrees);
        // Converting and then turning must match turning and then converting. In the first case
        // glTF turns (0, 0, 1) to (0, -1, 0), so the engine's rotation must take (0, 100, 0) to
        // (0, 0, -100). Swapping two axes mirrors the frame, so copying the quaternion's parts
        // across in the new order would turn points the wrong way.
        ExpectNear(Engine.RotateVector(VNGltf::ToEnginePoint(Case.Point.X, Case.Point.Y, Case.Point.Z)),
                   VNGltf::ToEnginePoint(Turned.X, Turned.Y, Turned.Z));
    }
    // glTF's up is our +Z, in centimetres; its front +Y, as skeletal meshes face.
    ExpectNear(VNGltf::ToEnginePoint(0.0, 1.0, 0.0), FVector(0, 0, 100));
    ExpectNear(VNGltf::ToEnginePoint(0.0, 0.0, 1.0), FVector(0, 100, 0));
}

TEST_F(FGltfImportTest, BonesComeParentsFirstAndTheReferencePoseLeavesVerticesInPlace)
{
    ASSERT_NE(Import(VNGltfTest::ToText(VNGltfTest::TwoBoneModel())), nullptr) << Error;
    EXPECT_TRUE(Error.empty()) << Error;
    // The file lists the arm first and its parent second; the import puts the parent first, so the
    // joint indices in the vertices have to be renumbered along with the bones.
    ASSERT_EQ(Mesh->GetNumBones(), 2);
    EXPECT_EQ(Mesh->GetBones()[0].Name, "base");
    EXPECT_EQ(Mesh->GetBones()[0].Parent, -1);
    EXPECT_EQ(Mesh->GetBones()[1].Name, "arm");
    EXPECT_EQ(Mesh->GetBones()[1].Parent, 0);
    EXPECT_EQ(Mesh->FindBoneIndex("ARM"), 1) << "sockets are found ignoring case";
    EXPECT_EQ(Mesh->FindBoneIndex("hand_r"), -1);
    ASSERT_EQ(Mesh->GetVertices().size(), 3u);
    EXPECT_EQ(Mesh->GetVertices()[0].Joints[0], 1) << "the file's joint 0 is bone 1 after the reordering";
    EXPECT_EQ(Mesh->GetIndices(), (std::vector<uint32>{0, 1, 2}));

    const std::vector<FSkinMatrix> Skin = PoseAt(nullptr, 0.0f);
    // Vertex 0 is (0, 1, 1) in glTF, which is (0, 100, 100) here. Each bone's inverse bind cancels
    // its reference transform, so skinning must give that same point back.
    ExpectNear(SkinnedVertex(*Mesh, Skin, 0), FVector(0, 100, 100));
    ExpectNear(SkinnedVertex(*Mesh, Skin, 2), FVector(0, 100, 150));
}

TEST_F(FGltfImportTest, AClipTurnsItsBoneAndTheVerticesBoundToIt)
{
    ASSERT_NE(Import(VNGltfTest::ToText(VNGltfTest::TwoBoneModel())), nullptr) << Error;
    // The file spells the name "Swing"; clips, too, are found ignoring case.
    const UAnimSequence* Swing = Mesh->FindClip("swing");
    ASSERT_NE(Swing, nullptr);
    EXPECT_FLOAT_EQ(Swing->GetPlayLength(), 2.0f);
    // 90 degrees about glTF's +X at the end: the triangle swings down in front of the arm's joint.
    const std::vector<FSkinMatrix> End = PoseAt(Swing, 2.0f);
    // Traced for vertex 0: (0, 100, 100) lies at (0, 100, 0) from the arm's joint at height 100.
    // The turn takes front to down, giving (0, 0, -100), and adding the joint back gives the
    // origin.
    ExpectNear(SkinnedVertex(*Mesh, End, 0), FVector(0, 0, 0));
    ExpectNear(SkinnedVertex(*Mesh, End, 1), FVector(50, 0, 0));
    ExpectNear(SkinnedVertex(*Mesh, End, 2), FVector(0, 50, 0));
    // Half way, half the angle; past the end the last key holds.
    const double Diagonal = 100.0 * std::sqrt(0.5);
    // At 45 degrees the offset (0, 100, 0) becomes about (0, 70.7, -70.7), so the vertex stands at
    // a height of 29.3.
    ExpectNear(SkinnedVertex(*Mesh, PoseAt(Swing, 1.0f), 0), FVector(0, Diagonal, 100.0 - Diagonal));
    ExpectNear(SkinnedVertex(*Mesh, PoseAt(Swing, 5.0f), 1), FVector(50, 0, 0));
}

TEST_F(FGltfImportTest, BrokenFilesAreRefusedWithAReason)
{
    using FBreak = std::function<void(tinygltf::Model&)>;
    // Each entry damages one thing in a fresh model. The accessor numbers follow the order in
    // which TwoBoneModel adds them: 0 inverse binds, 1 positions, 2 normals, 3 joints, 4 weights,
    // 5 indices, 6 key times, 7 rotations. Adding one earlier in that function shifts these
    // numbers.
    const std::pair<const char*, FBreak> Cases[] = {
        {"no skin", [](tinygltf::Model& M) { M.skins.clear(); }},
        {"an accessor past its buffer", [](tinygltf::Model& M) { M.accessors[1].count = 4000; }},
        {"an accessor offset past its buffer", [](tinygltf::Model& M) { M.accessors[1].byteOffset = 1u << 30; }},
        {"a joint index the skin lacks", [](tinygltf::Model& M) {
             // The skin has two joints, so 7 names none. The copy overwrites the first joint of
             // vertex 0.
             uint16_t Bad = 7;
             std::memcpy(M.buffers[0].data.data() + M.bufferViews[M.accessors[3].bufferView].byteOffset, &Bad, sizeof(Bad));
         }},
        {"a triangle past the vertices", [](tinygltf::Model& M) {
             // With three vertices the highest index is 2, so 3 is the first one out of range.
             uint16_t Bad = 3;
             std::memcpy(M.buffers[0].data.data() + M.bufferViews[M.accessors[5].bufferView].byteOffset, &Bad, sizeof(Bad));
         }},
        {"a position that is not a number", [](tinygltf::Model& M) {
             // Every ordered comparison with NaN is false, so a plain range test can let it
             // through; it needs a check of its own.
             const float Bad = std::numeric_limits<float>::quiet_NaN();
             std::memcpy(M.buffers[0].data.data() + M.bufferViews[M.accessors[1].bufferView].byteOffset, &Bad, sizeof(Bad));
         }},
        {"a joint given as a matrix", [](tinygltf::Model& M) {
             M.nodes[0].matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
             // glTF gives a node either a matrix or separate parts, so the translation goes when
             // the matrix comes in.
             M.nodes[0].translation.clear();
         }},
        {"more joints than the renderer takes", [](tinygltf::Model& M) { M.skins[0].joints.assign(USkeletalMesh::MaxBones + 1, 1); }},
        {"no triangles", [](tinygltf::Model& M) { M.meshes[0].primitives[0].mode = TINYGLTF_MODE_POINTS; }},
    };
    for (const auto& [Name, Break] : Cases)
    {
        tinygltf::Model Model = VNGltfTest::TwoBoneModel();
        Break(Model);
        EXPECT_EQ(Import(VNGltfTest::ToText(Model)), nullptr) << Name;
        EXPECT_FALSE(Error.empty()) << Name;
    }
    EXPECT_EQ(Import("{ not json"), nullptr);
    // One byte over the limit. Blank text would fail as JSON as well, so the check on the message
    // shows that the size was the reason.
    EXPECT_EQ(Import(std::string(VNGltf::MaxFileBytes + 1, ' ')), nullptr);
    EXPECT_NE(Error.find("larger"), std::string::npos) << Error;
}

TEST_F(FGltfImportTest, ReadsNoFileButItsOwn)
{
    std::string Text = VNGltfTest::ToText(VNGltfTest::TwoBoneModel());
    const size_t Start = Text.find("data:application/octet-stream;base64,");
    ASSERT_NE(Start, std::string::npos);
    // The closing quote ends the URI, so the replacement swaps the whole embedded buffer for a
    // relative file path and leaves the rest of the JSON intact.
    const size_t End = Text.find('"', Start);
    Text.replace(Start, End - Start, "../../../etc/passwd");
    EXPECT_EQ(Import(Text), nullptr);
    EXPECT_NE(Error.find("embedded"), std::string::npos) << Error;
}

TEST_F(FGltfImportTest, AClipThatCannotBeReadIsLeftOutAndTheMeshStays)
{
    tinygltf::Model Model = VNGltfTest::TwoBoneModel();
    // The copy shares the good clip's accessors and differs only in name and interpolation, so
    // nothing else can be the cause of its being left out.
    tinygltf::Animation Spline = Model.animations[0];
    Spline.name = "Spline";
    Spline.samplers[0].interpolation = "CUBICSPLINE";
    Model.animations.push_back(Spline);
    ASSERT_NE(Import(VNGltfTest::ToText(Model)), nullptr) << Error;
    EXPECT_NE(Mesh->FindClip("Swing"), nullptr);
    EXPECT_EQ(Mesh->FindClip("Spline"), nullptr);
    // A successful import can still leave a message, so callers must judge success by the pointer
    // and not by an empty error.
    EXPECT_NE(Error.find("Spline"), std::string::npos) << Error;
}

TEST_F(FGltfImportTest, NoAccessorFieldOutOfRangeReadsPastItsBuffer)
{
    using FEdit = std::function<void(tinygltf::Accessor&, tinygltf::BufferView&)>;
    // The wrapping values are chosen to overflow size_t: SIZE_MAX - 3 plus a 4-byte component is
    // 0, which would pass a naive test against the buffer's end.
    const std::pair<const char*, FEdit> Edits[] = {
        {"count at the limit",
         [](tinygltf::Accessor& A, tinygltf::BufferView&) { A.count = std::max(VNGltf::MaxVertices, VNGltf::MaxKeysPerTrack); }},
        {"count wrapping", [](tinygltf::Accessor& A, tinygltf::BufferView&) { A.count = SIZE_MAX / 2; }},
        {"offset wrapping", [](tinygltf::Accessor& A, tinygltf::BufferView&) { A.byteOffset = SIZE_MAX - 3; }},
        {"the widest stride", [](tinygltf::Accessor&, tinygltf::BufferView& V) { V.byteStride = 252; }},
        {"view past the buffer", [](tinygltf::Accessor&, tinygltf::BufferView& V) { V.byteLength += 4096; }},
        {"no view", [](tinygltf::Accessor& A, tinygltf::BufferView&) { A.bufferView = -1; }},
        {"a double component", [](tinygltf::Accessor& A, tinygltf::BufferView&) { A.componentType = TINYGLTF_COMPONENT_TYPE_DOUBLE; }},
        {"a signed short", [](tinygltf::Accessor& A, tinygltf::BufferView&) { A.componentType = TINYGLTF_COMPONENT_TYPE_SHORT; }},
    };
    // Eight accessors times eight edits, so every kind of data meets every kind of damage.
    const size_t Accessors = VNGltfTest::TwoBoneModel().accessors.size();
    for (size_t Index = 0; Index < Accessors; ++Index)
    {
        for (const auto& [Name, Edit] : Edits)
        {
            tinygltf::Model Model = VNGltfTest::TwoBoneModel();
            tinygltf::Accessor& Accessor = Model.accessors[Index];
            // The view is looked up before the edit runs, so the edit that sets bufferView to -1
            // still receives a valid one.
            Edit(Accessor, Model.bufferViews[Accessor.bufferView]);
            SCOPED_TRACE(std::string(Name) + " on accessor " + std::to_string(Index));
            // Refused, or read whole: never a read outside the buffer.
            if (Import(VNGltfTest::ToText(Model)))
            {
                // Damage to the key times or rotations may cost only the clip, so a mesh that
                // loads may come with a message about Swing, but with no other.
                EXPECT_TRUE(Error.empty() || Error.find("Swing") != std::string::npos) << Error;
                // The next import overwrites the pointer, so this mesh is destroyed now; clearing
                // the pointer keeps TearDown from destroying it a second time.
                Mesh->DestroyObject();
                Mesh = nullptr;
            }
        }
    }
}
