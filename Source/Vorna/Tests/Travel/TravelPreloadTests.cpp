// What a world reads of the content when it starts, so the first trip does not stop
// a frame for it: the creatures' bodies and clips and the rock everywhere, the elite
// overlay, clouds and portal only where the world is drawn, each once, none unset;
// and a drawn world's start leaves the portal material registered.
#include "Vorna/Travel/VNTravelPreload.h"

#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"

#include "Render/Material.h"
#include "World/World.h"

#include "SettingsScope.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace Vorna::TravelPreload;

// Exactly one match is asked for, so a missing entry and a doubled one both fail. The right path
// under the wrong kind does not count.
bool Lists(const std::vector<FEntry>& Entries, const std::string& Path, EKind Kind)
{
    return std::count_if(Entries.begin(), Entries.end(), [&](const FEntry& E) { return E.Path == Path && E.Kind == Kind; }) == 1;
}

// Fills the shared default settings with known paths for each test and keeps the worlds it makes
// until TearDown.
class FTravelPreloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UVNCreatureSettings& Creatures = *GetMutableDefault<UVNCreatureSettings>();
        // Two kinds share a mesh and a run clip, which gives the list duplicates to drop. Only the
        // second has an idle clip, so unset paths occur as well.
        Creatures.Kinds.resize(2);
        for (FVNCreatureKind& Kind : Creatures.Kinds)
        {
            // Resizing keeps elements that were already there, so each is reset before its paths
            // are set.
            Kind = FVNCreatureKind();
            Kind.Mesh = FSoftObjectPath("/Game/Creatures/Husk.Husk");
            Kind.RunClip = FSoftObjectPath("/Game/Creatures/Husk.Run");
        }
        Creatures.Kinds[1].IdleClip = FSoftObjectPath("/Game/Creatures/Husk.Idle");
        Creatures.RockMesh = FSoftObjectPath("/Game/World/SM_Boulder.SM_Boulder");
        Creatures.bElites = true;
        Creatures.EliteOverlay = FSoftObjectPath("/Game/Creatures/M_Elite.M_Elite");
        GetMutableDefault<UVNPathwaySettings>()->bClouds = true;
        GetMutableDefault<UVNPathwaySettings>()->CloudMaterial = FSoftObjectPath("/Game/Clouds/M_PathwayDrift.M_PathwayDrift");
        GetMutableDefault<UVNGatewaySettings>()->bPortals = true;
        GetMutableDefault<UVNGatewaySettings>()->PortalMaterial = FSoftObjectPath(PortalPath);
    }
    void TearDown() override
    {
        for (UWorld* World : Worlds)
        {
            World->DestroyWorld();
        }
        // The material registry outlives the test, so the portal is taken out again.
        UMaterial::RegisterMaterial(PortalPath, nullptr);
    }
    UWorld* Make(ENetMode Mode)
    {
        // Stored at once, so TearDown destroys the world even when a check ends the test early.
        Worlds.push_back(UWorld::CreateWorld("Overworld", Mode, nullptr));
        return Worlds.back();
    }

    static constexpr const char* PortalPath = "/Game/Gateways/M_Portal.M_Portal";
    // As a member it is constructed before SetUp edits the defaults and destroyed after TearDown.
    FSettingsScope Settings;
    std::vector<UWorld*> Worlds;
};
} // namespace

TEST_F(FTravelPreloadTest, TheListHoldsEachSetPathOnceAndTheLooksOnlyWhereTheWorldIsDrawn)
{
    const std::vector<FEntry> Drawn = Gather(*Make(ENetMode::Standalone));
    EXPECT_TRUE(Lists(Drawn, "/Game/Creatures/Husk.Husk", EKind::SkeletalMesh));
    EXPECT_TRUE(Lists(Drawn, "/Game/Creatures/Husk.Run", EKind::Clip)) << "two kinds name it: listed once";
    EXPECT_TRUE(Lists(Drawn, "/Game/Creatures/Husk.Idle", EKind::Clip));
    EXPECT_TRUE(Lists(Drawn, "/Game/World/SM_Boulder.SM_Boulder", EKind::StaticMesh));
    EXPECT_TRUE(Lists(Drawn, "/Game/Creatures/M_Elite.M_Elite", EKind::Material));
    EXPECT_TRUE(Lists(Drawn, "/Game/Clouds/M_PathwayDrift.M_PathwayDrift", EKind::Material));
    EXPECT_TRUE(Lists(Drawn, PortalPath, EKind::Material));
    // Seven are the mesh, two clips, the rock, the overlay, the clouds and the portal.
    EXPECT_EQ(Drawn.size(), 7u) << "the unset clips are left out";

    const std::vector<FEntry> Server = Gather(*Make(ENetMode::DedicatedServer));
    EXPECT_EQ(Server.size(), 4u) << "a dedicated server draws nothing: bodies, clips and the rock only";
    EXPECT_TRUE(Lists(Server, "/Game/World/SM_Boulder.SM_Boulder", EKind::StaticMesh));

    // Gather reads the settings when called, so the switches are turned off before the last list
    // is made. A client draws its world, so here the switches alone bring seven down to four.
    GetMutableDefault<UVNCreatureSettings>()->bElites = false;
    GetMutableDefault<UVNPathwaySettings>()->bClouds = false;
    GetMutableDefault<UVNGatewaySettings>()->bPortals = false;
    EXPECT_EQ(Gather(*Make(ENetMode::Client)).size(), 4u) << "switched off, they are not read";
}

TEST_F(FTravelPreloadTest, ADrawnWorldsStartReadsThePortalAndTheRestStayMissingWithAWarning)
{
    // Clears any earlier registration, so that the portal found below can only come from Load.
    UMaterial::RegisterMaterial(PortalPath, nullptr);
    const std::vector<FEntry> Drawn = Gather(*Make(ENetMode::Standalone));
    // The elite overlay is not shipped in this test's settings: it warns and the rest reads.
    EXPECT_EQ(Load(Drawn), static_cast<int>(Drawn.size()) - 1);
    // Looked up after Load, whose count of six out of seven allows for the overlay alone.
    UMaterial* Portal = UMaterial::FindMaterial(PortalPath);
    ASSERT_NE(Portal, nullptr) << "registered where gateways and corridors find it";
    // The shading model shows that the material's own content was read, not just its path
    // registered.
    EXPECT_EQ(Portal->GetShadingModel(), EShadingModel::Portal);
}
