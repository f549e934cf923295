// What the workpiece draws over its bar at the stations: the outline tube on the anvil
// (on the copy that is seen, rebuilt only when an input changes), the too-thin marks on
// the bar and carried onto its floating copy, grinding to the blank at the wheel, and
// the finished piece's model at the wheel where the pattern lies.
#include "SmithyTestWorld.h"

#include "Vorna/Crafting/VNOutlineTube.h"
#include "Vorna/Crafting/VNThinMarks.h"

#include "Render/LineBatchComponent.h"
#include "Render/Material.h"
#include "Render/MaterialFiles.h"
#include "Render/ProceduralMeshComponent.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

namespace
{
const char* const OutlineLook = "/Game/Forging/M_ForgeOutline.M_ForgeOutline";
const char* const GhostLook = "/Game/Forging/M_ForgeGhost.M_ForgeGhost";

class FWorkpieceGhostTest : public FSmithAtWorkTest
{
protected:
    // Looks are registered by path through static calls and do not belong to the fixture, so they
    // are taken out here lest a later test finds them.
    void TearDown() override
    {
        UMaterial::RegisterMaterial(OutlineLook, nullptr);
        UMaterial::RegisterMaterial(GhostLook, nullptr);
        FSmithAtWorkTest::TearDown();
    }
    // Puts a blank material under a shipped path, so that a test can compare pointers to see which
    // look a mesh was given. Register it before the bar is picked.
    static UMaterial* Registered(const char* Path)
    {
        UMaterial* Look = NewObject<UMaterial>();
        UMaterial::RegisterMaterial(Path, Look);
        return Look;
    }
    bool TubeOnBar() const { return Bar()->GetOutlineMesh()->IsVisible(); }
    bool TubeOnCopy() const { return Bar()->GetFloatOutline()->IsVisible(); }
    // Worked out anew from the grid at every call, since the place depends on the span of metal
    // thick enough to count.
    FVector2D PatternPlace() const
    {
        const AVNWorkpiece& Piece = *Bar();
        return Piece.Grid->PatternOrigin(Piece.Grid->FindMetalSpan(Forging().MinThickness), *Piece.GetPattern(), Forging());
    }
    // Thins the cell in the middle of the pattern under the red limit (but not to a hole); its centre in the bar's frame.
    FVector ThinTheMiddle()
    {
        AVNWorkpiece& Piece = *Bar();
        const FVector2D Place = PatternPlace();
        const int32 I = Piece.Grid->ColumnOf(Place.X + Piece.GetPattern()->Length * 0.5);
        const int32 J = Piece.Grid->Across / 2;
        // Four fifths of the finished thickness is well under the 98 % at which a mark turns red:
        // 5 mm would become 4 mm.
        const float Thin = Piece.GetPattern()->ThicknessAt(0.5f) * 0.8f;
        // The grid is read through the arrow but written through Edit, which hands out the grid
        // that may be changed.
        Piece.Grid.Edit().Thickness[static_cast<size_t>(I + J * Piece.Grid->Along)] = Thin;
        // Metres become centimetres and the mesh's y runs against the grid's. The height is half
        // the thickness plus the 0.05 cm by which a cross floats over the face.
        return FVector(Piece.Grid->CellX(I) * 100.0, -Piece.Grid->CellY(J) * 100.0, 50.0 * Thin + 0.05);
    }
};

// Compares the middle of each line, which for both lines of a cross is the centre of the cell. The
// result points into the given list, so it lasts only as long as that list is left unchanged; it
// is null when no red line is near.
const FBatchedLine* RedLineNear(const std::vector<FBatchedLine>& Lines, const FVector& Centre, double Within)
{
    for (const FBatchedLine& Line : Lines)
    {
        if (Line.Color == Vorna::ThinMarks::Red && FVector::Dist((Line.Start + Line.End) * 0.5, Centre) < Within)
        {
            return &Line;
        }
    }
    return nullptr;
}
} // namespace

// Follows one bar from the hand to the anvil and back, counting builds to tell a rebuilt tube from
// one that is merely shown or hidden.
TEST_F(FWorkpieceGhostTest, OnTheAnvilTheOutlineIsBuiltOnceAndShownOnTheBarThatIsSeen)
{
    UMaterial* Look = Registered(OutlineLook);
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    Step(1);
    EXPECT_FALSE(TubeOnBar() || TubeOnCopy()) << "in the hand";
    EXPECT_FALSE(Bar()->GetGhostModel()->IsVisible());
    // No tube is built for a bar in the hand, so the count of one further down belongs to the
    // anvil alone.
    EXPECT_EQ(Bar()->GetOutlineBuilds(), 0);

    WorkAt(EVNStation::Anvil);
    EXPECT_TRUE(TubeOnCopy());
    EXPECT_FALSE(TubeOnBar()) << "the floating copy is what the smith sees";
    EXPECT_FALSE(Bar()->GetGhostModel()->IsVisible());
    EXPECT_EQ(Bar()->GetOutlineBuilds(), 1);
    const FVNForgePattern& Pattern = *Bar()->GetPattern();
    const FProcMeshSection* Tube = Bar()->GetOutlineMesh()->GetProcMeshSection(0);
    ASSERT_TRUE(Tube);
    // Top and bottom loops, each with two sides, and one ring more than there are samples on every
    // side.
    const size_t Rings = 2 * 2 * static_cast<size_t>(Vorna::OutlineTube::SamplesFor(Pattern.Length) + 1);
    EXPECT_EQ(Tube->Vertices.size(), Rings * Vorna::OutlineTube::CornersPerRing) << "top and bottom loops";
    EXPECT_EQ(Bar()->GetFloatOutline()->GetProcMeshSection(0)->Vertices, Tube->Vertices) << "the copy holds the same tube";
    EXPECT_EQ(Bar()->GetOutlineMesh()->GetMaterial(0), Look);
    EXPECT_EQ(Bar()->GetFloatOutline()->GetMaterial(0), Look);
    // At the handle end, at the shaping thickness, where the pattern lies.
    const FVector2D Place = PatternPlace();
    FVector First(0, 0, 0);
    for (size_t Corner = 0; Corner < 4; ++Corner)
    {
        First += Tube->Vertices[Corner] * 0.25;
    }
    // On the anvil the tube stands at the shaping thickness, not at the finished one that the
    // wheel uses.
    EXPECT_TRUE(First.Equals(FVector(Place.X * 100.0, -(Pattern.WidthAt(0.0f) * 0.5 + Place.Y) * 100.0,
                                     50.0 * Pattern.ShapingThicknessAt(0.0f, Forging())), 1e-3))
        << First.ToString();

    Step(5);
    EXPECT_EQ(Bar()->GetOutlineBuilds(), 1) << "nothing changed";
    // The width is an input of the tube's shape, so changing it has to cost exactly one more
    // build.
    Forging().OutlineWidth *= 2.0f;
    Step(2);
    EXPECT_EQ(Bar()->GetOutlineBuilds(), 2) << "a wider tube";
    // Without the floating copy the bar itself is what the smith sees. The tube moves over to it
    // without a build, because both meshes already hold the same vertices.
    Forging().bFloatingPiece = false;
    Step(1);
    EXPECT_TRUE(TubeOnBar());
    EXPECT_FALSE(TubeOnCopy());
    EXPECT_EQ(Bar()->GetOutlineBuilds(), 2) << "only which tube shows changed";

    ASSERT_TRUE(Smith->Interact());
    Step(1);
    ASSERT_EQ(Bar()->Spot, EVNWorkSpot::Hand) << LastLine();
    EXPECT_FALSE(TubeOnBar() || TubeOnCopy()) << "taken off the anvil";
}

TEST_F(FWorkpieceGhostTest, TheThinMarksStandOnTheBarAndFollowItsFloatingCopy)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    WorkAt(EVNStation::Anvil);
    EXPECT_TRUE(Bar()->GetGhost()->GetLines().empty()) << "the stock bar is thick everywhere";
    // This changes the grid directly and not by a blow; the marks catch up in the next frame.
    const FVector Centre = ThinTheMiddle();
    Step(1);
    const AVNWorkpiece& Piece = *Bar();
    const std::vector<FBatchedLine>& OnBar = Piece.GetGhost()->GetLines();
    const FVector World = Piece.GetMesh()->GetComponentTransform().TransformPosition(Centre);
    EXPECT_TRUE(RedLineNear(OnBar, World, 0.01)) << "a red cross over the thinned cell";
    // The marks are still gathered on the hidden bar, because the copy's lines are made from them.
    EXPECT_FALSE(Piece.GetGhost()->IsVisible()) << "the bar itself is not what its smith sees";
    ASSERT_TRUE(Piece.GetFloatGhost()->IsVisible());
    const std::vector<FBatchedLine>& OnCopy = Piece.GetFloatGhost()->GetLines();
    ASSERT_EQ(OnCopy.size(), OnBar.size());
    for (size_t Index = 0; Index < OnBar.size(); ++Index)
    {
        // The bar's lines are already in world space, so one transform from the spot to the
        // floating place carries each end over.
        EXPECT_TRUE(OnCopy[Index].Start.Equals(Piece.GetFloatFromSpot().TransformPosition(OnBar[Index].Start), 1e-6));
        EXPECT_TRUE(OnCopy[Index].End.Equals(Piece.GetFloatFromSpot().TransformPosition(OnBar[Index].End), 1e-6));
    }
    const FVector OnFloat = Piece.GetFloatMesh()->GetComponentTransform().TransformPosition(Centre);
    EXPECT_TRUE(RedLineNear(OnCopy, OnFloat, 0.05)) << "the cross stands on the copy's thinned cell";

    // With the copy gone its lines must be emptied as well as hidden, while the bar's own cross
    // stays where it was.
    Forging().bFloatingPiece = false;
    Step(1);
    EXPECT_TRUE(Piece.GetGhost()->IsVisible());
    EXPECT_FALSE(Piece.GetFloatGhost()->IsVisible());
    EXPECT_TRUE(Piece.GetFloatGhost()->GetLines().empty());
    EXPECT_TRUE(RedLineNear(Piece.GetGhost()->GetLines(), World, 0.01));
    Forging().bThinWarning = false;
    Step(1);
    EXPECT_TRUE(Piece.GetGhost()->GetLines().empty()) << "the warning switched off";
}

// Covers both guides at the wheel: the outline while grinding to the blank, and the finished model
// once that is off and the pattern names a mesh.
TEST_F(FWorkpieceGhostTest, AtTheWheelTheBlankHasItsOutlineAndOtherwiseTheFinishedPieceStandsWhereThePatternLies)
{
    UMaterial* Look = Registered(GhostLook);
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    WorkAt(EVNStation::Grinder);
    AVNWorkpiece& Piece = *Bar();
    ASSERT_TRUE(Piece.bGrindLayout) << LastLine();
    // Grinding to the blank: the tube at the finished thickness where the layout lies.
    EXPECT_TRUE(TubeOnCopy());
    EXPECT_FALSE(Piece.GetGhostModel()->IsVisible());
    const FVNForgePattern& Pattern = *Piece.GetPattern();
    // The first vertex is an upper corner of the ring at the handle end, so it stands higher than
    // the finished face by the tube's half width.
    const FVector& Top = Piece.GetOutlineMesh()->GetProcMeshSection(0)->Vertices[0];
    EXPECT_NEAR(Top.X, Piece.GrindLayout->X * 100.0, 0.05);
    EXPECT_NEAR(Top.Z, 50.0 * Pattern.ThicknessAt(0.0f) + Forging().OutlineWidth * 0.05, 1e-3);

    // Grinding to the blank ends together with the floating piece, which takes the tube away and
    // leaves the place to the model.
    Forging().bFloatingPiece = false;
    Step(1);
    EXPECT_FALSE(TubeOnBar() || TubeOnCopy()) << "not grinding to the blank";
    EXPECT_FALSE(Piece.GetGhostModel()->IsVisible()) << "the pattern names no model";
    // The mesh is read from the settings while the bar is already at the wheel, so naming one now
    // is enough for the next frame to show it.
    Forging().Patterns[static_cast<size_t>(Piece.PatternIndex)].GhostMesh = FSoftObjectPath("/Engine/BasicShapes/Cube.Cube");
    Step(1);
    ASSERT_TRUE(Piece.GetGhostModel()->IsVisible());
    EXPECT_EQ(Piece.GetGhostModel()->GetStaticMesh(), UStaticMesh::GetBasicShape(EBasicShape::Cube));
    EXPECT_EQ(Piece.GetGhostModel()->GetMaterial(0), Look);
    const FVector2D Place = PatternPlace();
    // The model sits at the pattern's origin on the bar's middle plane, with y turned round as for
    // the tube.
    EXPECT_TRUE(Piece.GetGhostModel()->GetRelativeLocation().Equals(FVector(Place.X * 100.0, -Place.Y * 100.0, 0.0), 1e-6));
    EXPECT_FALSE(Piece.GetGhostModel()->bCastShadow);
    EXPECT_EQ(Piece.GetGhostModel()->GetCollisionEnabled(), ECollisionEnabled::NoCollision);

    ASSERT_TRUE(Smith->Interact());
    Step(1);
    EXPECT_FALSE(Piece.GetGhostModel()->IsVisible()) << "in the hand";
}

// Loads through the material files and not the registry. The tests above register blank looks and
// would pass even if a shipped file were missing or broken.
TEST(ForgeLooks, TheShippedOutlineAndGhostMaterialsLoadAndGlow)
{
    for (const char* Path : {OutlineLook, GhostLook})
    {
        std::string Error;
        const UMaterial* Look = VNMaterialFiles::LoadMaterial(Path, Error);
        ASSERT_TRUE(Look) << Path << ": " << Error;
        EXPECT_GT(Look->GetGlow(), 0.0f) << Path << " reads over the dark veil and the hot bar alike";
    }
}
