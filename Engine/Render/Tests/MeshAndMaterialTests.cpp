/*
 * Checks the shapes, materials and mesh components that the renderer draws from, without opening a
 * window. Basic shapes and registered materials are shared objects found by path, while components
 * and dynamic instances are made by each test. Colours are followed from a component's slot
 * through an instance to its parent and at last to the basic-shape material. Generated shapes are
 * held against the bounds and collision sizes reported for them, and procedural sections must
 * survive refused input unchanged. The registry outlives a test, so what is registered is removed
 * again.
 */
#include "Render/BasicShapeMeshes.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/ProceduralMeshComponent.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(BasicShapes, AreFoundByPathOrNameIgnoringCase)
{
    EXPECT_EQ(UStaticMesh::FindBasicShape("/Engine/BasicShapes/Cube.Cube"), UStaticMesh::GetBasicShape(EBasicShape::Cube));
    EXPECT_EQ(UStaticMesh::FindBasicShape("/engine/basicshapes/sphere.sphere")->GetShape(), EBasicShape::Sphere);
    EXPECT_EQ(UStaticMesh::FindBasicShape("Cylinder")->GetShape(), EBasicShape::Cylinder);
    EXPECT_EQ(UStaticMesh::FindBasicShape(" Plane ")->GetShape(), EBasicShape::Plane);
    EXPECT_EQ(UStaticMesh::GetBasicShape(EBasicShape::Capsule)->GetPathName(), "/Engine/BasicShapes/Capsule.Capsule");
    // A full path must match as a whole: "Cube.Sphere" has a known folder and a known name, but
    // its two halves disagree. Empty text finds nothing rather than a default shape.
    for (const char* Unknown : {"", "/Engine/BasicShapes/Cube.Sphere", "/Game/Cube.Cube", "Cone", "Cube/Cube"})
    {
        EXPECT_EQ(UStaticMesh::FindBasicShape(Unknown), nullptr) << Unknown;
    }
}

TEST(BasicShapes, MeshesFillTheirBoundsWithOutwardUnitNormals)
{
    for (const EBasicShape Shape : {EBasicShape::Cube, EBasicShape::Sphere, EBasicShape::Cylinder, EBasicShape::Plane,
                                    EBasicShape::Capsule})
    {
        SCOPED_TRACE(VNEnum::ToString(Shape));
        const FMeshData Mesh = VNShapes::BuildBasicShape(Shape);
        ASSERT_FALSE(Mesh.Indices.empty());
        EXPECT_EQ(Mesh.Indices.size() % 3, 0u);
        // Grows to the smallest box around the vertices. Comparing it with the reported bounds
        // both ways shows that the mesh neither sticks out nor falls short.
        FBox Filled;
        for (const FMeshVertex& Vertex : Mesh.Vertices)
        {
            const FVector Position(Vertex.Position[0], Vertex.Position[1], Vertex.Position[2]);
            const FVector Normal(Vertex.Normal[0], Vertex.Normal[1], Vertex.Normal[2]);
            Filled += Position;
            EXPECT_NEAR(Normal.Size(), 1.0, 1e-5);
            // The plane is flat and passes through the origin, so it has no inside for a normal to
            // point away from.
            if (Shape != EBasicShape::Plane)
            {
                // These shapes are convex around the origin, so an outward normal never leans back
                // toward it and the dot product is not negative. The small allowance is for float
                // rounding.
                EXPECT_GE(Normal.Dot(Position), -1e-3) << "normals point out of the shape";
            }
        }
        for (uint32 Index : Mesh.Indices)
        {
            // Fatal, so that one bad index stops the test instead of reporting each of them.
            ASSERT_LT(Index, Mesh.Vertices.size());
        }
        const FBox Bounds = UStaticMesh::GetBasicShape(Shape)->GetBounds();
        EXPECT_TRUE(Filled.Min.Equals(Bounds.Min, 1e-3)) << Filled.ToString();
        EXPECT_TRUE(Filled.Max.Equals(Bounds.Max, 1e-3)) << Filled.ToString();
    }
}

TEST(StaticMeshComponent, CollidesAsItsShapeBeforeScale)
{
    struct FCase
    {
        EBasicShape Shape;
        ECollisionShapeKind Kind;
        FVector HalfExtent;
        double Radius;
        double HalfHeight;
    };
    // Sizes for unit shapes 100 cm across, hence halves of 50. Fields that do not belong to a kind
    // must stay zero, since all of them are compared for each row: a sphere has no half height, a
    // box no radius.
    const FCase Cases[] = {
        {EBasicShape::Cube, ECollisionShapeKind::Box, FVector(50, 50, 50), 0, 0},
        {EBasicShape::Plane, ECollisionShapeKind::Box, FVector(50, 50, 0), 0, 0},
        {EBasicShape::Sphere, ECollisionShapeKind::Sphere, FVector(), 50, 0},
        {EBasicShape::Cylinder, ECollisionShapeKind::Cylinder, FVector(), 50, 50},
        {EBasicShape::Capsule, ECollisionShapeKind::Capsule, FVector(), 50, 100},
    };
    for (const FCase& Case : Cases)
    {
        auto* Mesh = NewObject<UStaticMeshComponent>();
        FCollisionGeometry Geometry;
        EXPECT_FALSE(Mesh->GetCollisionGeometry(Geometry)) << "no mesh, no shape";
        Mesh->SetStaticMesh(UStaticMesh::GetBasicShape(Case.Shape));
        // A box laid out at 4 x 2 x 0.5 m: the shape stays the unit one, the scale carries the size.
        Mesh->SetRelativeScale3D(FVector(4, 2, 0.5));
        ASSERT_TRUE(Mesh->GetCollisionGeometry(Geometry));
        EXPECT_EQ(Geometry.Kind, Case.Kind);
        // Still 50 x 50 x 50 for the cube at scale (4, 2, 0.5). Multiplying by the component's
        // scale gives the placed half size, 200 x 100 x 25; a geometry that had the scale in it
        // would then be scaled twice.
        EXPECT_EQ(Geometry.BoxHalfExtent, Case.HalfExtent);
        EXPECT_EQ(Geometry.Radius, Case.Radius);
        EXPECT_EQ(Geometry.HalfHeight, Case.HalfHeight);
        EXPECT_EQ(Mesh->GetComponentScale(), FVector(4, 2, 0.5));
        Mesh->DestroyObject();
    }
}

TEST(Materials, InstancesLookUpThemselvesThenTheirParent)
{
    UMaterial* Base = UMaterial::GetBasicShapeMaterial();
    EXPECT_EQ(UMaterial::FindMaterial("/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial"), Base);
    // An unregistered path gives null, not the default material; falling back is left to the
    // caller.
    EXPECT_EQ(UMaterial::FindMaterial("/Game/Pathway/M_PathwayPiece.M_PathwayPiece"), nullptr);
    EXPECT_EQ(Base->GetBaseColor(), FLinearColor::White);

    auto* Owner = NewObject<UStaticMeshComponent>();
    UMaterialInstanceDynamic* Tint = UMaterialInstanceDynamic::Create(nullptr, Owner);
    EXPECT_EQ(Tint->GetParent(), Base) << "no parent means the basic-shape material";
    EXPECT_EQ(Tint->GetBaseColor(), FLinearColor::White);
    Tint->SetVectorParameterValue("color", FLinearColor(0.2f, 0.4f, 0.6f));
    Tint->SetScalarParameterValue("Glow", 2.0f);
    EXPECT_EQ(Tint->GetBaseColor(), FLinearColor(0.2f, 0.4f, 0.6f)) << "parameter names ignore case";
    EXPECT_EQ(Tint->GetGlow(), 2.0f);

    // The parent is itself an instance, so a lookup goes from Child to Tint to Base.
    UMaterialInstanceDynamic* Child = UMaterialInstanceDynamic::Create(Tint, Owner);
    EXPECT_EQ(Child->GetBaseColor(), FLinearColor(0.2f, 0.4f, 0.6f)) << "from the parent";
    Child->SetVectorParameterValue("Colour", FLinearColor(1, 0, 0));
    // The whole chain is searched for "Color" before "Colour" is tried, so the parent's "Color"
    // wins over the child's own "Colour".
    EXPECT_EQ(Child->GetBaseColor(), FLinearColor(0.2f, 0.4f, 0.6f)) << "\"Color\" comes before \"Colour\"";
    Child->ClearParameterValues();
    // A value no default would give, to show that a failed lookup leaves the caller's variable as
    // it was.
    float Missing = 7.0f;
    EXPECT_FALSE(Child->GetScalarParameterValue("Haze", Missing));
    EXPECT_EQ(Missing, 7.0f);
    Owner->DestroyObject();
}

TEST(MeshComponent, SlotsFallBackToTheDefaultMaterialAndKeepTheirInstance)
{
    auto* Mesh = NewObject<UStaticMeshComponent>();
    EXPECT_EQ(Mesh->GetMaterial(0), UMaterial::GetBasicShapeMaterial());
    EXPECT_EQ(Mesh->GetMaterial(-1), nullptr);
    // Slots run from 0 to MaxMaterialSlots - 1, so this index is the first one out of range.
    EXPECT_EQ(Mesh->CreateDynamicMaterialInstance(UMeshComponent::MaxMaterialSlots), nullptr);

    UMaterialInstanceDynamic* Tint = Mesh->CreateDynamicMaterialInstance(0);
    ASSERT_NE(Tint, nullptr);
    EXPECT_EQ(Mesh->GetMaterial(0), Tint);
    // The component is the instance's outer, and so its owner.
    EXPECT_EQ(Tint->GetOuter(), Mesh);
    Tint->SetVectorParameterValue("Color", FLinearColor(0, 1, 0));
    EXPECT_EQ(Mesh->CreateDynamicMaterialInstance(0), Tint) << "asking again keeps the tint";
    UMaterialInstanceDynamic* Fresh = Mesh->CreateDynamicMaterialInstance(0, UMaterial::GetBasicShapeMaterial());
    EXPECT_NE(Fresh, Tint) << "a named source makes a new instance";
    // The new instance has the basic-shape material as its parent, not Tint, so the green set
    // above is not carried over.
    EXPECT_EQ(Mesh->GetMaterial(0)->GetBaseColor(), FLinearColor::White);

    Mesh->SetMaterial(3, Tint);
    // Setting slot 3 makes the count 4, as the slots before it are counted even when nothing was
    // set in them.
    EXPECT_EQ(Mesh->GetNumMaterials(), 4);
    EXPECT_EQ(Mesh->GetMaterial(2), UMaterial::GetBasicShapeMaterial()) << "gaps draw with the default";
    Mesh->DestroyObject();
}

TEST(ProceduralMesh, RefusesBrokenSectionsAndKeepsThePreviousOne)
{
    auto* Mesh = NewObject<UProceduralMeshComponent>();
    // Ordered so that both triangles give a normal along +Z: (100,0,0) x (100,100,0) =
    // (0,0,10000).
    const std::vector<FVector> Square = {FVector(0, 0, 0), FVector(100, 0, 0), FVector(100, 100, 0), FVector(0, 100, 0)};
    const std::vector<int32> Triangles = {0, 1, 2, 0, 2, 3};
    std::string Error;
    // Empty normals and colours are allowed and are filled in, one for each vertex. Lists that are
    // not empty must match the vertex count.
    ASSERT_TRUE(Mesh->CreateMeshSection(0, Square, Triangles, {}, {}, Error)) << Error;
    // Kept to show that refused calls do not move the revision and that an accepted one does.
    const uint32 Revision = Mesh->GetRevision();
    const FProcMeshSection* Section = Mesh->GetProcMeshSection(0);
    ASSERT_NE(Section, nullptr);
    EXPECT_EQ(Section->VertexColors, std::vector<FLinearColor>(4, FLinearColor::White));
    for (const FVector& Normal : Section->Normals)
    {
        EXPECT_TRUE(Normal.Equals(FVector(0, 0, 1))) << "flat normals from the triangles' winding";
    }

    struct FCase
    {
        int32 SectionIndex;
        std::vector<int32> Triangles;
        std::vector<FVector> Normals;
        std::vector<FLinearColor> Colors;
    };
    // In order: an index one past the last of four vertices, a negative index, two indices that
    // make no whole triangle, one normal for four vertices, one colour for four vertices, and
    // section numbers just below and just above the allowed range.
    const FCase Broken[] = {
        {0, {0, 1, 4}, {}, {}},
        {0, {0, 1, -1}, {}, {}},
        {0, {0, 1}, {}, {}},
        {0, Triangles, {FVector(0, 0, 1)}, {}},
        {0, Triangles, {}, {FLinearColor::Red}},
        {-1, Triangles, {}, {}},
        {UProceduralMeshComponent::MaxSections, Triangles, {}, {}},
    };
    for (const FCase& Case : Broken)
    {
        // Cleared so that each refusal has to write a reason of its own.
        Error.clear();
        EXPECT_FALSE(Mesh->CreateMeshSection(Case.SectionIndex, Square, Case.Triangles, Case.Normals, Case.Colors, Error));
        EXPECT_FALSE(Error.empty());
    }
    std::vector<FVector> NotFinite = Square;
    NotFinite[2].Z = std::nan("");
    EXPECT_FALSE(Mesh->CreateMeshSection(0, NotFinite, Triangles, {}, {}, Error));
    // A refused section is turned away before anything is stored: the revision and the triangles
    // are those of the first call.
    EXPECT_EQ(Mesh->GetRevision(), Revision);
    EXPECT_EQ(Mesh->GetProcMeshSection(0)->Triangles, Triangles);

    // An update keeps the section's triangles, so it must bring the same number of vertices: one
    // for a section of four is refused. Section 1 was never created, so there is nothing to update
    // there.
    EXPECT_FALSE(Mesh->UpdateMeshSection(0, {FVector(0, 0, 0)}, {}, {}, Error)) << Error;
    EXPECT_FALSE(Mesh->UpdateMeshSection(1, Square, {}, {}, Error));
    std::vector<FLinearColor> Red(4, FLinearColor::Red);
    ASSERT_TRUE(Mesh->UpdateMeshSection(0, Square, {}, Red, Error)) << Error;
    EXPECT_EQ(Mesh->GetProcMeshSection(0)->VertexColors, Red);
    EXPECT_GT(Mesh->GetRevision(), Revision);

    FCollisionGeometry Geometry;
    // Having a drawable section gives this component no collision shape.
    EXPECT_FALSE(Mesh->GetCollisionGeometry(Geometry));
    Mesh->ClearAllMeshSections();
    EXPECT_EQ(Mesh->GetNumSections(), 0);
    Mesh->DestroyObject();
}

TEST(Materials, RegisteredContentIsFoundByPathUntilRemoved)
{
    const char* Path = "/Game/Tests/M_Registered.M_Registered";
    auto* Content = NewObject<UMaterial>();
    UMaterial::RegisterMaterial(Path, Content);
    EXPECT_EQ(UMaterial::FindMaterial(" /game/tests/m_registered.m_registered "), Content) << "trimmed, any case";
    auto* Replacement = NewObject<UMaterial>();
    UMaterial::RegisterMaterial(Path, Replacement);
    EXPECT_EQ(UMaterial::FindMaterial(Path), Replacement) << "a second registration replaces the first";
    // Registering null removes the entry, which also leaves the shared registry as the test found
    // it.
    UMaterial::RegisterMaterial(Path, nullptr);
    EXPECT_EQ(UMaterial::FindMaterial(Path), nullptr);
    EXPECT_EQ(UMaterial::FindMaterial("None"), nullptr);
}
