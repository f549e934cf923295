// Static meshes read from glTF files under Content/: found by asset path (once per
// file), colliding as their file notes (or as the box of their bounds), and drawn
// by the renderer with their own triangles and vertex colours.
#include "Render/GameWindow.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneView.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

#include "Core/FileHelper.h"
#include "Core/Paths.h"
#include "OffscreenVideo.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstring>
#include <sstream>

namespace
{
// Appends Values to the model's one buffer and describes them with a new view and accessor. The
// index returned is what a primitive stores for an attribute or its indices. Count is in elements,
// not numbers: nine floats of VEC3 are 3. Model.buffers[0] must exist already.
template <typename T>
int AddAccessor(tinygltf::Model& Model, const std::vector<T>& Values, int Type, int ComponentType, size_t Count)
{
    std::vector<unsigned char>& Data = Model.buffers[0].data;
    tinygltf::BufferView View;
    View.buffer = 0;
    // Taken before the buffer grows, so the view starts at the old end. For the triangle the views
    // start at bytes 0, 36, 72 and 120, which keeps the floats on 4-byte bounds; the 2-byte
    // indices go last.
    View.byteOffset = Data.size();
    View.byteLength = Values.size() * sizeof(T);
    Data.resize(Data.size() + View.byteLength);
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

// A green triangle pointing up, 2 m wide and 2 m tall, standing across our X axis (its face
// toward -X), its base 1 m below the origin; Note, when given, is its collision note.
std::string TriangleFile(const std::string& Note)
{
    tinygltf::Model Model;
    Model.asset.version = "2.0";
    // AddAccessor writes into buffers[0], so the buffer has to be there before the first call.
    Model.buffers.resize(1);
    // glTF (x, y up, z front) is our (x, z, y): the triangle lies in glTF's y-z plane.
    const std::vector<float> Positions = {0, -1, -1, 0, -1, 1, 0, 1, 0};
    // One normal for each corner, toward -X. The corners' order agrees: (0,0,2) x (0,2,1) =
    // (-4,0,0), also toward -X.
    const std::vector<float> Normals = {-1, 0, 0, -1, 0, 0, -1, 0, 0};
    const std::vector<float> Colours = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    const std::vector<uint16_t> Indices = {0, 1, 2};
    tinygltf::Primitive Triangle;
    Triangle.mode = TINYGLTF_MODE_TRIANGLES;
    Triangle.attributes["POSITION"] = AddAccessor(Model, Positions, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, 3);
    Triangle.attributes["NORMAL"] = AddAccessor(Model, Normals, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, 3);
    Triangle.attributes["COLOR_0"] = AddAccessor(Model, Colours, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT, 3);
    Triangle.indices = AddAccessor(Model, Indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 3);
    tinygltf::Mesh Mesh;
    Mesh.primitives.push_back(Triangle);
    Model.meshes.push_back(Mesh);
    tinygltf::Node Node;
    Node.mesh = 0;
    Model.nodes.push_back(Node);
    tinygltf::TinyGLTF Writer;
    std::ostringstream Stream;
    // The two flags ask for compact text rather than indented, and JSON rather than binary. The
    // buffer is embedded in the text, so a single file holds the whole mesh.
    Writer.WriteGltfSceneToStream(&Model, Stream, false, false);
    std::string Text = Stream.str();
    if (!Note.empty())
    {
        const std::string Key = "\"primitives\"";
        // Placed just before "primitives", the note becomes the "extras" of the mesh object, not
        // of the node or the file. The trailing comma keeps the JSON valid, and Note itself must
        // be a JSON value.
        Text.insert(Text.find(Key), "\"extras\": {\"collision\": " + Note + "}, ");
    }
    return Text;
}

class FContentMeshTest : public ::testing::Test
{
protected:
    // Points /Game/ paths at the temporary project's Content folder, where Write puts its files;
    // TearDown points them back.
    void SetUp() override { FPaths::Initialize(Project.Get()); }
    void TearDown() override { FPaths::Initialize(); }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // and then fails at its lookup as well.
    void Write(const std::string& Relative, const std::string& Text)
    {
        std::string Error;
        ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, Project / ("Content/" + Relative), Error)) << Error;
    }

    // GoogleTest builds a new fixture for each test, so no test finds another's files here.
    FTestTempDir Project;
};
} // namespace

TEST_F(FContentMeshTest, AContentMeshIsFoundByItsPathOnceAndCollidesAsItsFileNotes)
{
    Write("World/SM_Bare.gltf", TriangleFile(""));
    Write("World/SM_Trunk.gltf", TriangleFile(R"({"shape": "cylinder", "radius": 20, "halfHeight": 100})"));
    Write("World/SM_Ghost.gltf", TriangleFile(R"({"shape": "none"})"));
    Write("World/SM_Broken.gltf", "{ not a mesh");

    UStaticMesh* Bare = UStaticMesh::FindStaticMesh("/Game/World/SM_Bare.SM_Bare");
    ASSERT_NE(Bare, nullptr);
    ASSERT_NE(Bare->GetGeometry(), nullptr);
    EXPECT_EQ(UStaticMesh::FindStaticMesh("/Game/World/SM_Bare.SM_Bare"), Bare) << "read once, kept";
    // Metres become centimetres and glTF's up axis becomes Z: y from -1 to 1 gives Z -100..100, z
    // from -1 to 1 gives Y -100..100. The triangle is flat, so X stays 0.
    EXPECT_EQ(Bare->GetBounds(), FBox(FVector(0, -100, -100), FVector(0, 100, 100)));
    EXPECT_EQ(Bare->GetPathName(), "/Game/World/SM_Bare.SM_Bare");
    // Engine shape paths go through the same lookup and give the shared basic shape, not a copy.
    EXPECT_EQ(UStaticMesh::FindStaticMesh("/Engine/BasicShapes/Cube.Cube"), UStaticMesh::GetBasicShape(EBasicShape::Cube));

    struct FCase
    {
        const char* Path;
        bool bCollides;
        // Compared only when bCollides is true.
        FCollisionGeometry Expected;
    };
    // The bare mesh gets half of its 0 x 200 x 200 bounds. The trunk's note is taken as it stands,
    // 20 and 100: notes are already in centimetres, unlike the positions, which are scaled by 100.
    // The ghost has a mesh to draw but reports no shape.
    const FCase Cases[] = {
        {"/Game/World/SM_Bare.SM_Bare", true, FCollisionGeometry::MakeBox(FVector(0, 100, 100))},
        {"/Game/World/SM_Trunk.SM_Trunk", true, FCollisionGeometry::MakeCylinder(20, 100)},
        {"/Game/World/SM_Ghost.SM_Ghost", false, FCollisionGeometry()},
    };
    for (const FCase& Case : Cases)
    {
        auto* Component = NewObject<UStaticMeshComponent>();
        ASSERT_TRUE(Component->SetStaticMesh(UStaticMesh::FindStaticMesh(Case.Path))) << Case.Path;
        FCollisionGeometry Geometry;
        EXPECT_EQ(Component->GetCollisionGeometry(Geometry), Case.bCollides) << Case.Path;
        if (Case.bCollides)
        {
            EXPECT_EQ(Geometry, Case.Expected) << Case.Path;
        }
        Component->DestroyObject();
    }

    std::string Error;
    EXPECT_EQ(UStaticMesh::FindStaticMesh("/Game/World/SM_Broken.SM_Broken", &Error), nullptr);
    // The reason names the file on disk, not just the asset path that was asked for.
    EXPECT_NE(Error.find("SM_Broken.gltf"), std::string::npos) << Error;
    EXPECT_EQ(UStaticMesh::FindStaticMesh("/Game/World/SM_Missing.SM_Missing", &Error), nullptr);
    EXPECT_FALSE(Error.empty());
    // A path that climbs out of the content folder finds no mesh.
    EXPECT_EQ(UStaticMesh::FindStaticMesh("/Game/../../etc/passwd", &Error), nullptr);
}

TEST_F(FContentMeshTest, TheRendererDrawsAContentMeshsOwnTrianglesInItsVertexColours)
{
    // Has to come before the window is made, as it chooses the video the window opens on.
    UseOffscreenVideo();
    FWindowSettings Settings;
    Settings.Width = 160;
    Settings.Height = 90;
    Settings.bVSync = false;
    std::string Error;
    std::unique_ptr<FGameWindow> Window = FGameWindow::Create(Settings, Error);
    // Error holds the reason of whichever step failed, window or renderer. Renderer is declared
    // after Window, so it is destroyed first, while the window still exists.
    std::unique_ptr<IRenderer> Renderer = Window ? CreateOpenGLRenderer(Error) : nullptr;
    if (!Renderer)
    {
        GTEST_SKIP() << "No OpenGL 3.3 window here: " << Error;
    }
    Write("World/SM_Drawn.gltf", TriangleFile(""));
    UStaticMesh* Mesh = UStaticMesh::FindStaticMesh("/Game/World/SM_Drawn.SM_Drawn");
    ASSERT_NE(Mesh, nullptr);
    FRenderScene Scene;
    Scene.Reset();
    Scene.Sun.Direction = FVector(1, 0, 0);
    FMeshDrawItem Item;
    Item.Content = Mesh;
    // 400 cm straight ahead of the default view, which looks along +X from the origin, so the
    // triangle's -X face is toward the camera.
    Item.Transform = FTransform(FVector(400, 0, 0));
    Scene.Meshes.push_back(Item);
    const FSceneView View = FSceneView::Make(FMinimalViewInfo(), 160, 90);
    Renderer->BeginFrame(160, 90);
    Renderer->RenderScene(Scene, View);
    FImage Image;
    ASSERT_TRUE(Renderer->ReadPixels(Image, Error)) << Error;
    // 80 px per 400 cm ahead at a 90 degree view: the triangle's middle at the centre, its tip 20 px up.
    const FColor Middle = Image.GetPixel(80, 50);
    // Row 50 is 5 px below the centre. The triangle spans rows 25 to 65 and is about 12 px wide to
    // either side here, so the pixel is well inside. A white or grey surface would have G close to
    // R and miss the margin of 80.
    EXPECT_GT(Middle.G, Middle.R + 80) << "the green triangle, not the cube: " << Middle.ToString();
    // Pixel (95, 30) lies inside the triangle's bounds, columns 60 to 100 and rows 25 to 65, but
    // outside its edges, which are only 2.5 px from the middle on this row. A box drawn in place
    // of the triangle would cover it.
    const FColor BesideTip = Image.GetPixel(80 + 15, 45 - 15);
    EXPECT_LT(BesideTip.G, BesideTip.B) << "beside its tip the sky shows: " << BesideTip.ToString();
}
