// A gateway's look: its name above the arch, the disc in its glow or the
// portal showing its captured surroundings, the one capture a second after
// play begins (none on a dedicated server), and the far end of a corridor
// leading to it showing the same view; the filling hidden from a view behind the arch.
#include "TripTestWorld.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Travel/VNPathway.h"

#include "Framework/PlayerController.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/SceneCaptureComponentCube.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextRenderComponent.h"
#include "Render/TextureRenderTargetCube.h"

#include "World/World.h"

#include "Characters/CharacterTestWorld.h"
#include "Settings/SettingsTestSupport.h"
#include "TestGame.h"

namespace
{
// The case where portals are only switched off keeps this path too, so there the switch alone can
// be the reason for the disc.
constexpr const char* PortalMaterialPath = "/Engine/EngineMaterials/CubeViewRay.CubeViewRay";

// Gives null both for a missing material and for one without a cube under that parameter, so an
// expected cube must be known to be there before the two are compared.
UTexture* CubeOf(const UMaterialInterface* Look)
{
    UTexture* Cube = nullptr;
    return Look && Look->GetTextureParameterValue("CubeMapTexture", Cube) ? Cube : nullptr;
}

// Part must not be null. A part without a material in slot 0 reads as black, which can't pass for
// the amber glow the disc is checked against.
FLinearColor ColourOf(const UStaticMeshComponent* Part)
{
    const UMaterialInterface* Look = Part->GetMaterial(0);
    return Look ? Look->GetBaseColor() : FLinearColor::Black;
}
} // namespace

class FGatewayLookTest : public FTripTest
{
protected:
    // Changes the settings alone. A gateway that already stands takes them up at its next
    // ApplyLook, while one added afterwards begins play with them. The size of 4 is what the
    // portal's scale of (4, 4, 1) is checked against.
    void UsePortals(bool bOn)
    {
        Gateways().bPortals = bOn;
        Gateways().PortalMaterial = FSoftObjectPath(PortalMaterialPath);
        Gateways().PortalSize = 4.0f;
    }
};

TEST_F(FGatewayLookTest, WithoutAPortalMaterialTheArchHoldsTheDiscInItsGlowUnderItsName)
{
    // The shipped settings name one.
    Gateways().PortalMaterial = FSoftObjectPath();
    Far->GatewayName = "Old Mill";
    Far->Glow = FLinearColor(0.9f, 0.7f, 0.3f, 1.0f);
    Far->ApplyLook();
    EXPECT_EQ(Far->Label->GetText(), "Old Mill");
    EXPECT_TRUE(Far->Disc->IsVisible());
    EXPECT_FALSE(Far->Portal->IsVisible());
    EXPECT_EQ(ColourOf(Far->Disc), Far->Glow);
    EXPECT_EQ(Far->PortalLook, nullptr);
    // The label stands above the lintel, over the opening between the pillars.
    EXPECT_GT(Far->Label->GetComponentLocation().Z, Far->Lintel->GetComponentLocation().Z);
    // The places are compared along the world's Y and not the gateway's own sideways axis, so
    // turning Far half round would swap the two results.
    EXPECT_LT(Far->LeftPillar->GetComponentLocation().Y, Far->Disc->GetComponentLocation().Y);
    EXPECT_GT(Far->RightPillar->GetComponentLocation().Y, Far->Disc->GetComponentLocation().Y);
}

TEST_F(FGatewayLookTest, APortalMaterialFillsTheArchWithTheCapturedViewUntilPortalsAreSwitchedOff)
{
    UsePortals(true);
    Far->ApplyLook();
    // Stops the test here if there is no target, since the next lines read through it, and since a
    // null cube would otherwise equal a null target further down.
    ASSERT_NE(Far->PortalViewTarget, nullptr) << "a world that draws keeps a captured view";
    EXPECT_EQ(Far->PortalViewTarget->GetSize(), 256);
    EXPECT_EQ(Far->PortalViewTarget->GetFormat(), ECubeTargetFormat::FloatRGBA);
    EXPECT_TRUE(Far->Portal->IsVisible());
    EXPECT_FALSE(Far->Disc->IsVisible());
    EXPECT_EQ(CubeOf(Far->PortalLook), Far->PortalViewTarget);
    EXPECT_EQ(Far->Portal->GetMaterial(0), Far->PortalLook);
    EXPECT_EQ(Far->Portal->GetRelativeScale3D(), FVector(4.0, 4.0, 1.0));

    // Switched off, or a material that is no material: the disc again.
    for (const bool bPortals : {false, true})
    {
        // One condition fails at a time: first the switch is off with a good material, then the
        // switch is on with a path that leads nowhere. The first pass starts from the portal shown
        // above, so it also proves that ApplyLook takes a portal down again.
        Gateways().bPortals = bPortals;
        Gateways().PortalMaterial = FSoftObjectPath(bPortals ? "/Game/NoSuchMaterial.NoSuchMaterial" : PortalMaterialPath);
        Far->ApplyLook();
        EXPECT_TRUE(Far->Disc->IsVisible()) << bPortals;
        EXPECT_FALSE(Far->Portal->IsVisible()) << bPortals;
    }
}

TEST_F(FGatewayLookTest, TheViewIsCapturedOnceASecondAfterPlayBeginsWithoutThePortalOrDisc)
{
    // Must come before AddGateway, as no ApplyLook follows here: the gateway has to find portals
    // in use when it begins play.
    UsePortals(true);
    // A gateway that begins play now.
    AVNGateway* Late = AddGateway("Late Gate", FVector(-5000.0, 3000.0, 0.0));
    USceneCaptureComponentCube* Capture = Late->PortalViewCapture;
    ASSERT_NE(Capture, nullptr);
    EXPECT_EQ(Capture->TextureTarget.Get(), Late->PortalViewTarget);
    EXPECT_EQ(Capture->GetComponentLocation(), Late->GetActorLocation() + FVector(0.0, 0.0, 250.0));
    // The two steps lie on either side of the one second delay: nothing is asked for at 0.9 s, and
    // the capture is pending by 1.1 s.
    StepSeconds(0.9);
    EXPECT_FALSE(Capture->IsCapturePending());
    StepSeconds(0.2);
    EXPECT_TRUE(Capture->IsCapturePending());
    // Both fillings have to be left out of the picture, whichever of them is shown at the time, or
    // the view would contain the arch's own portal or disc.
    const auto& Hidden = Capture->GetHiddenComponents();
    for (const UPrimitiveComponent* Part : {static_cast<UPrimitiveComponent*>(Late->Portal), static_cast<UPrimitiveComponent*>(Late->Disc)})
    {
        EXPECT_TRUE(std::any_of(Hidden.begin(), Hidden.end(), [Part](const auto& Entry) { return Entry.Get() == Part; }));
    }
    // Takes the waiting capture, which clears the pending mark. Without this the check below would
    // still see the first request and couldn't tell it from a second one.
    USceneCaptureComponentCube::TakePendingCaptures(*World);
    StepSeconds(3.0);
    EXPECT_FALSE(Capture->IsCapturePending()) << "captured again";
}

TEST_F(FGatewayLookTest, WithoutAPortalTheCaptureWaitsUntilOneComesIntoUse)
{
    Gateways().PortalMaterial = FSoftObjectPath();
    AVNGateway* Late = AddGateway("Late Gate", FVector(-5000.0, 3000.0, 0.0));
    // Well past the one second delay, so a capture held back here is held back for want of a
    // portal and not for want of time.
    StepSeconds(1.5);
    EXPECT_FALSE(Late->PortalViewCapture->IsCapturePending()) << "nothing shows the view";
    UsePortals(true);
    // The delay has already run out, so ApplyLook asks for the capture at once, with no step in
    // between. The second call below finds the view taken and must not ask again.
    Late->ApplyLook();
    EXPECT_TRUE(Late->PortalViewCapture->IsCapturePending());
    USceneCaptureComponentCube::TakePendingCaptures(*World);
    Late->ApplyLook();
    EXPECT_FALSE(Late->PortalViewCapture->IsCapturePending()) << "captured again";
}

TEST_F(FGatewayLookTest, ADedicatedServerKeepsNoViewAndAsksForNoCapture)
{
    // The fixture's own world draws, so it is replaced by a server's. Near, Far and Travel
    // belonged to the old world; from here on the test keeps to World and the gateway it spawns
    // itself.
    TearDown();
    Game = FTestGame::Builder("GatewayServer")
               .Scope<FSettingsDefaultsScope>(ShippedGameIni())
               .NetMode(ENetMode::DedicatedServer)
               .BeginPlay()
               .Build();
    World = Game->GetWorld();
    UsePortals(true);
    AVNGateway* Gateway = World->SpawnActor<AVNGateway>(FTransform(FVector(0.0, 0.0, 0.0)));
    Gateway->GatewayName = "Stonegate";
    Gateway->ApplyLook();
    EXPECT_EQ(Gateway->PortalViewTarget, nullptr);
    // Holds with no portal look at all as well as with one that has no cube: a server may have
    // either.
    EXPECT_EQ(CubeOf(Gateway->PortalLook), nullptr);
    EXPECT_EQ(Gateway->Label->GetText(), "Stonegate");
    Game->Step(60);
    EXPECT_FALSE(Gateway->PortalViewCapture->IsCapturePending());
}

TEST_F(FGatewayLookTest, TheFarEndOfACorridorShowsItsDestinationsView)
{
    UsePortals(true);
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    ASSERT_NE(StartTrip(Ann), nullptr);
    const AVNPathway* Pathway = Travel->FindTrip(Ann);
    ASSERT_NE(Pathway, nullptr);
    ASSERT_NE(Pathway->GetExitPortalLook(), nullptr) << "no far-end portal was built";
    EXPECT_EQ(CubeOf(Pathway->GetExitPortalLook()), Far->PortalViewTarget);
}

TEST_F(FGatewayLookTest, SeenFromBehindTheArchItsFillingIsHiddenOnThatMachine)
{
    // The portal's picture was taken without the player: a camera that swings through the arch
    // would see it in place of its own player, so from behind the arch is open.
    UsePortals(true);
    Far->ApplyLook();
    const FVector Arch = Far->Disc->GetComponentLocation();
    const FVector Ahead = Far->GetActorForwardVector();
    APlayerController* Player = World->SpawnActor<APlayerController>();
    AActor* Eye = World->SpawnActor<AActor>();
    auto* EyeRoot = NewObject<USceneComponent>(Eye, nullptr, "Eye");
    // A plain actor has no component to hold a place, so it needs this root before
    // SetActorLocation can move it.
    Eye->SetRootComponent(EyeRoot);
    EyeRoot->RegisterComponent();
    Player->SetViewTarget(Eye);
    // Along is measured in cm from the disc's centre along the gateway's forward direction, so -30
    // is just behind the arch. The order matters: the last case comes from far behind, which
    // proves that the filling returns and isn't merely hidden once.
    const struct
    {
        const char* Where;
        double Along;
        bool bHidden;
    } Cases[] = {
        {"five metres in front", 500.0, false},
        {"just behind the plane", -30.0, true},
        {"far behind", -2000.0, true},
        {"just in front again", 30.0, false},
    };
    for (const auto& Case : Cases)
    {
        Eye->SetActorLocation(Arch + Ahead * Case.Along + FVector(0.0, 80.0, -40.0));
        // The hiding follows the eye when the world steps, so the flags are read only after this.
        Step();
        EXPECT_EQ(Far->Portal->IsHiddenInGame(), Case.bHidden) << Case.Where;
        EXPECT_EQ(Far->Disc->IsHiddenInGame(), Case.bHidden) << Case.Where;
        // Two separate flags are at work: visibility is what ApplyLook chose, hidden in game is
        // what the view decides. Hiding by the second leaves the choice between portal and disc
        // untouched.
        EXPECT_TRUE(Far->Portal->IsVisible()) << "the look itself is unchanged: " << Case.Where;
        EXPECT_FALSE(Far->LeftPillar->IsHiddenInGame()) << "the stone stays";
    }
}
