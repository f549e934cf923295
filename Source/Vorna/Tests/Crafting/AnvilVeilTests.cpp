// The veil behind the floating copy: shown exactly while the copy floats with AnvilViewVeil
// above 0 and its material loaded (read from Content by the first bar that needs it); square to
// the close-up camera FloatDistance + 25 cm ahead of it and scaled to fill the view; see-through
// by the setting through the shipped material.
#include "SmithyTestWorld.h"

#include "Render/Material.h"
#include "Render/MaterialFiles.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

#include "Core/Paths.h"
#include "TestTempDir.h"

namespace
{
constexpr const char* VeilPath = "/Game/Forging/M_AnvilVeil.M_AnvilVeil";

// Keeps the shipped material in hand while clearing its registration, so a bar in these tests has
// to find the material by itself unless the test registers it.
class FAnvilVeilTest : public FSmithAtWorkTest
{
protected:
    void SetUp() override
    {
        FSmithAtWorkTest::SetUp();
        std::string Error;
        Shipped = VNMaterialFiles::LoadMaterial(VeilPath, Error);
        ASSERT_NE(Shipped, nullptr) << Error;
        // Clears the entry under the path; otherwise a material registered earlier would hide
        // whether the bar reads the file.
        UMaterial::RegisterMaterial(VeilPath, nullptr);
    }
    void TearDown() override
    {
        UMaterial::RegisterMaterial(VeilPath, nullptr);
        FSmithAtWorkTest::TearDown();
    }
    // Dereferences the bar and its veil unchecked, so call it after Pick has succeeded.
    const UStaticMeshComponent& Veil() const { return *Bar()->GetVeil(); }

    // The shipped file, read by the test itself.
    UMaterial* Shipped = nullptr;
};
} // namespace

TEST_F(FAnvilVeilTest, TheShippedMaterialIsADarkSeeThroughOne)
{
    ASSERT_TRUE(Shipped->IsTranslucent());
    const FLinearColor Colour = Shipped->GetBaseColor();
    EXPECT_LT(Colour.R + Colour.G + Colour.B, 0.1f) << "dark";
    EXPECT_FLOAT_EQ(Shipped->GetGlow(), 0.0f);
    UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Shipped, GetTransientPackage());
    // The opacity is set through the parameter by name and read back as the material's result, so
    // a shipped material that ignored the parameter would fail here.
    Instance->SetScalarParameterValue("Opacity", 0.3f);
    EXPECT_FLOAT_EQ(Instance->GetOpacity(), 0.3f) << "reads \"Opacity\"";
}

TEST_F(FAnvilVeilTest, TheVeilShowsExactlyWhileTheCopyFloatsWithTheSettingOn)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    EXPECT_EQ(Veil().GetStaticMesh(), UStaticMesh::GetBasicShape(EBasicShape::Plane));
    EXPECT_FALSE(Veil().IsVisible()) << "made hidden";
    struct FCase
    {
        const char* Why;
        EVNStation Station;
        bool bFloatingPiece;
        float Veil;
        bool bShown;
    };
    // The rows run in order on one bar, so the veil must also go away again: the second and third
    // rows follow one that showed it. Each of them turns off a single condition of the first row.
    const FCase Cases[] = {
        {"at the anvil", EVNStation::Anvil, true, 0.5f, true},
        {"at the anvil, no veil", EVNStation::Anvil, true, 0.0f, false},
        {"at the anvil, no floating piece", EVNStation::Anvil, false, 0.5f, false},
        {"at the wheel before the quench", EVNStation::Grinder, true, 0.8f, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        Forging().bFloatingPiece = Case.bFloatingPiece;
        Forging().AnvilViewVeil = Case.Veil;
        WorkAt(Case.Station);
        Step(1);
        EXPECT_EQ(Veil().IsVisible(), Case.bShown);
        if (Case.bShown)
        {
            ASSERT_NE(Bar()->GetVeilTint(), nullptr);
            EXPECT_NE(UMaterial::FindMaterial(VeilPath), nullptr) << "read from Content and kept for later bars";
            EXPECT_EQ(Veil().GetMaterial(0), Bar()->GetVeilTint());
            EXPECT_FLOAT_EQ(Bar()->GetVeilTint()->GetOpacity(), Case.Veil);
        }
        // Interacting again leaves the station. The veil has to hide then, and the next row can
        // start work afresh.
        ASSERT_TRUE(Smith->Interact());
        Step(1);
        EXPECT_FALSE(Veil().IsVisible()) << "left the station";
    }
}

// A bar that cannot read the veil's material shows no veil (never a bare opaque plane), reads
// the file once only, and takes the material once something registers it.
TEST_F(FAnvilVeilTest, TheVeilStaysHiddenUntilItsMaterialIsThere)
{
    // An empty folder stands in for the content root, so the bar's first attempt to read the
    // material fails.
    FTestTempDir NoContent;
    FPaths::Initialize(NoContent.Get());
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    WorkAt(EVNStation::Anvil);
    Step(1);
    // The real paths are back before the next step, so the file could be read from here on. The
    // veil staying hidden shows that the failed read is not repeated.
    FPaths::Initialize();
    EXPECT_FALSE(Veil().IsVisible());
    EXPECT_EQ(Bar()->GetVeilTint(), nullptr);
    Step(1);
    EXPECT_FALSE(Veil().IsVisible()) << "the file is not read again each frame";
    // Registration is the one way left for this bar to get its material. The tint must then be
    // built on this very object, as the parent check shows.
    UMaterial::RegisterMaterial(VeilPath, Shipped);
    Step(1);
    EXPECT_TRUE(Veil().IsVisible()) << "a registered material is looked for each frame";
    EXPECT_EQ(Bar()->GetVeilTint()->GetParent(), Shipped);
}

TEST_F(FAnvilVeilTest, TheVeilFacesTheCloseUpCameraJustBehindTheCopyAndFillsTheView)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    for (const bool bTopDown : {true, false})
    {
        for (const float Distance : {0.6f, 1.5f})
        {
            SCOPED_TRACE(testing::Message() << "top-down " << bTopDown << ", float distance " << Distance);
            Forging().bTopDownView = bTopDown;
            Forging().FloatDistance = Distance;
            WorkAt(EVNStation::Anvil);
            Step(30);
            // The close-up is relative to the smithy, so it is applied first and the smithy's own
            // transform second, which gives the camera in world space.
            const FTransform Camera = Smithy->CloseUpTransform(EVNStation::Anvil, true) * Smithy->GetActorTransform();
            // The setting is in metres and the world in centimetres: 0.6 gives 60 + 25 = 85 cm and
            // 1.5 gives 175 cm.
            const double D = Distance * 100.0 + 25.0;
            const FTransform Placed = Veil().GetComponentTransform();
            EXPECT_TRUE(Placed.GetLocation().Equals(Camera.GetLocation() + Camera.GetUnitAxis(EAxis::X) * D, 0.01));
            // The plane's normal is its Z axis, so facing the camera means pointing against the
            // camera's forward axis.
            EXPECT_TRUE(Placed.GetUnitAxis(EAxis::Z).Equals(-Camera.GetUnitAxis(EAxis::X), 1e-6)) << "its face toward the camera";
            // The scale grows in step with the distance, 3.4 at 85 cm and 7.0 at 175 cm, so the
            // veil covers the same share of the view at either distance.
            EXPECT_TRUE(Placed.GetScale3D().Equals(FVector(0.04 * D, 0.04 * D, 1.0), 1e-6));
            ASSERT_TRUE(Smith->Interact());
            Step(1);
        }
    }
}
