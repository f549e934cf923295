/*
 * Builds a corridor twice over from the same inputs: on the server when asked, and on each client
 * once the server's values arrive. BuildCorridor settles the request and stamp, then BuildFromSize
 * clears the old parts, plans, lays the boxes and publishes the final size. On a client the
 * notifies lead to ClientBuild, which checks those values and runs the same BuildFromSize. The
 * order in which parts are added must stay equal on both sides, because their names follow from
 * it. Creatures, missiles and the barrier are cleared by the server alone.
 */
#include "Vorna/Travel/VNPathway.h"

#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Creatures/VNMissile.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/Planning/VNCorridorPlanner.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"
#include "Vorna/Travel/VNBarrier.h"
#include "Vorna/Travel/VNGateway.h"

#include "Render/LightComponents.h"
#include "Render/Material.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

#include "Net/NetReplication.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"
#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(AVNPathway, VN_FIELD(BuiltRequest), VN_FIELD(BuildStamp), VN_FIELD(BuiltSize), VN_FIELD(OpenGates),
    VN_FIELD(TileFallAt), VN_FIELD(WaveStarts), VN_FIELD(LeadsTo))
// The request and stamp come before the size: every value of one update is in place before a notify runs.
VN_REPLICATION(AVNPathway,
    VN_REP(BuiltRequest),
    VN_REP(BuildStamp).Notify(&ThisClass::OnRep_BuildStamp),
    VN_REP(BuiltSize).Notify(&ThisClass::OnRep_BuiltSize),
    VN_REP(OpenGates).Notify(&ThisClass::OnRep_OpenGates),
    VN_REP(TileFallAt),
    VN_REP(WaveStarts).Notify(&ThisClass::OnRep_WaveStarts),
    VN_REP(LeadsTo).Notify(&ThisClass::OnRep_LeadsTo))

AVNPathway::AVNPathway()
{
    bCanEverTick = true;
    // Able to tick but switched off, as ClearCorridor leaves it too.
    SetActorTickEnabled(false);
    SetReplicates(true);
    // Clients get the corridor however far from it their players are.
    bAlwaysRelevant = true;
    Origin = CreateDefaultSubobject<USceneComponent>("Origin");
    SetRootComponent(Origin);
    BoxMesh = UStaticMesh::GetBasicShape(EBasicShape::Cube);
    BoxMaterial = UMaterial::GetBasicShapeMaterial();
    PortalPlane = UStaticMesh::GetBasicShape(EBasicShape::Plane);
}

// In cm: a camera distance of 4 m gives 700, and a negative one counts as 0, leaving 300.
float AVNPathway::StartOffset() const
{
    return std::max(GetDefault<UVNPlayerSettings>()->CameraDistance, 0.0f) * 100.0f + 300.0f;
}

// Length is in cm. A request with a seed, while generation is on, gets a planned corridor;
// otherwise the seed is set to 0, which BuildFromSize and the clients read as a plain box without
// a plan.
void AVNPathway::BuildCorridor(float Length, int32 PartySize, const FVNCorridorRequest& Request)
{
    // A client's own build would never match the server's.
    if (!HasAuthority())
    {
        return;
    }
    const UVNGenerationSettings* Generation = GetDefault<UVNGenerationSettings>();
    const UVNPathwaySettings* Pathway = GetDefault<UVNPathwaySettings>();
    const float CameraCm = std::max(GetDefault<UVNPlayerSettings>()->CameraDistance, 0.0f) * 100.0f;
    FVNCorridorRequest& Built = BuiltRequest.Edit();
    Built = Request;
    float Rise = 0.0f;
    if (Request.Seed != 0 && Generation->bGenerate)
    {
        Built.Length = std::max(2.0f * StartOffset(), Length);
        // Always 800 cm past StartOffset: with a camera distance of 4 m the flat start is 1500 and
        // the offset 700.
        Built.StartFlat = CameraCm + 1100.0f;
        Built.EndFlat = Pathway->ExitReach * 100.0f + 300.0f;
        Built.PartySize = PartySize;
        Rise = Generation->MaxRise * 100.0f;
    }
    else
    {
        Built.Seed = 0;
    }
    Vorna::BuildInputs::CheckRequest(Built);
    FVNPathwayBuildStamp& Stamp = BuildStamp.Edit();
    // A rebuild may end with the same size and request; the new count is what tells ClientBuild
    // that there is something to build.
    Stamp.BuildCount += 1;
    Stamp.SegmentLength = Pathway->SegmentLength;
    // Lets a client find out in CheckServerParams that its own settings would plan another
    // corridor.
    Stamp.ParamsHash = Vorna::BuildInputs::ParamsHash(Generation->MakeGenerationParams());
    // The climb is added to the height so that a rising corridor keeps its headroom; for a plain
    // box Rise is 0.
    FVector Size(Length, Pathway->CorridorWidthFor(PartySize) * 100.0f, Pathway->CorridorHeightFor(PartySize) * 100.0f + Rise);
    if (!Vorna::BuildInputs::CheckSize(Size))
    {
        // A zero size still builds: BuildFromSize raises it to its minimums, for a plain box twice
        // StartOffset long and 200 cm wide and high.
        Size = FVector(0.0, 0.0, 0.0);
    }
    BuildFromSize(Size);
}

// Shared by server and clients. On the server Size is what was asked for and the length may change
// here; on a client it is the server's finished result.
void AVNPathway::BuildFromSize(const FVector& Size)
{
    // Must come first: it resets the lengths, lists and flags that the steps below fill in.
    ClearCorridor();
    PieceMaterial = FindPieceMaterial();
    const float S0 = StartOffset();
    BuiltLength = std::max(static_cast<float>(Size.X), 2.0f * S0);
    BuiltWidth = std::max(static_cast<float>(Size.Y), 200.0f);
    BuiltHeight = std::max(static_cast<float>(Size.Z), 200.0f);
    Plan = FVNCorridorPlan();
    if (BuiltRequest->Seed != 0)
    {
        Plan = Vorna::Corridor::PlanCorridor(BuiltRequest, GetDefault<UVNGenerationSettings>()->MakeGenerationParams());
        // The plan decides its own length, so the one in Size is dropped for a planned corridor.
        BuiltLength = std::max(2.0f * S0, Plan.Length);
    }
    if (HasAuthority())
    {
        // Published only now, when the plan's length is known, so that clients receive the length
        // really built.
        BuiltSize = FVector(BuiltLength, BuiltWidth, BuiltHeight);
    }
    else
    {
        // The server's length is final: the client's own camera distance may differ.
        BuiltLength = static_cast<float>(Size.X);
    }
    FSegmentBoxes Boxes;
    BuildSegments(BuildStamp->SegmentLength, Boxes);
    AddStartWall(Boxes);
    for (UStaticMeshComponent* Wall : Boxes.Walls)
    {
        Wall->ComponentTags.push_back(WallTag);
    }
    if (!Plan.Pieces.empty())
    {
        LayOutPlan();
    }
    AddExitWallAndLight();
    // Clouds, the exit portal and the exposure box come after the last box and light, so
    // the names above are the same on a dedicated server as on a client that draws them.
    BuildVisuals(Boxes);
    // Corridors far below the map are played too: nobody in one falls under the world's floor.
    if (UWorld* World = GetWorld())
    {
        World->GetFloor().KeepUnder(*this);
    }
}

// Only what is seen is changed here, after all solid parts stand. Each step that can't be built
// leaves the plain boxes showing in its place.
void AVNPathway::BuildVisuals(const FSegmentBoxes& Boxes)
{
    const UWorld* World = GetWorld();
    if (World && World->IsNetMode(ENetMode::DedicatedServer))
    {
        return;
    }
    if (BuildClouds())
    {
        // The walls stay solid but hidden behind the clouds; our own clouds are the floor too.
        for (UStaticMeshComponent* Wall : Boxes.Walls)
        {
            Wall->SetVisibility(false, true);
        }
        for (UStaticMeshComponent* Floor : Boxes.Floors)
        {
            Floor->SetVisibility(!bOwnClouds, true);
        }
        ApplyLightingChannels();
        if (ExitLight)
        {
            ExitLight->SetIntensity(4000.0f);
        }
    }
    // The wall is hidden only when a portal was made to stand in for it.
    if (BuildExitPortal() && ExitWall)
    {
        ExitWall->SetVisibility(false, true);
    }
    BuildExposureVolume();
}

void AVNPathway::OnRep_BuildStamp()
{
    ClientBuild();
}

// A first build changes both stamp and size, so both notifies may run; the build count lets only
// one of them build.
void AVNPathway::OnRep_BuiltSize()
{
    ClientBuild();
}

void AVNPathway::ClientBuild()
{
    // A size of zero means the server has built nothing yet. A count equal to ClientBuiltCount
    // means this build already stands here.
    if (HasAuthority() || BuiltSize->X <= 0.0 || BuildStamp->BuildCount == ClientBuiltCount)
    {
        return;
    }
    FVector Size = BuiltSize;
    // Tested before the count is taken and before anything is cleared: a refused build leaves the
    // present corridor standing, and a later notify tests again.
    if (!Vorna::BuildInputs::CheckRequest(BuiltRequest.Edit()) || !Vorna::BuildInputs::CheckSize(Size))
    {
        VN_LOG(LogVornaNet, Error, "Client: the server's corridor %s has a length or size out of bounds; not built",
               GetName().c_str());
        return;
    }
    // Taken before building, so the second notify of the same update returns early.
    ClientBuiltCount = BuildStamp->BuildCount;
    CheckServerParams();
    const FVector Where = GetRootComponent() ? GetRootComponent()->GetComponentLocation() : FVector(0.0, 0.0, 0.0);
    VN_LOG(LogVornaNet, Log, "Client: the server's corridor %s arrived (%.0f x %.0f x %.0f m, at %s%s), building it with %s and %s",
           GetName().c_str(), Size.X / 100.0, Size.Y / 100.0, Size.Z / 100.0, Where.ToString().c_str(),
           HasActorBegunPlay() ? "" : ", before its BeginPlay", UObject::GetNameSafe(BoxMesh).c_str(),
           UObject::GetNameSafe(BoxMaterial).c_str());
    BuildFromSize(Size);
    VN_LOG(LogVornaNet, Log, "Client: corridor %s built (%d parts)", GetName().c_str(), static_cast<int32>(Parts.size()));
}

// Only reports: the build goes on either way. Plain boxes use no generation settings, so seed 0
// has nothing to compare.
void AVNPathway::CheckServerParams() const
{
    if (BuiltRequest->Seed == 0)
    {
        return;
    }
    const std::string Own = Vorna::BuildInputs::ParamsHash(GetDefault<UVNGenerationSettings>()->MakeGenerationParams());
    if (Own != BuildStamp->ParamsHash)
    {
        VN_LOG(LogVornaNet, Error,
               "Client: corridor %s: this game's generation settings (hash %s) differ from the server's (hash %s); "
               "its corridor here will not match the server's",
               GetName().c_str(), Own.c_str(), BuildStamp->ParamsHash.c_str());
    }
}

void AVNPathway::AddCreature(AVNCreature* Creature)
{
    // Held weakly: a creature that dies on its own leaves an empty entry, which ClearCreatures
    // passes over.
    Creatures.emplace_back(Creature);
}

void AVNPathway::SetBarrier(AVNBarrier* InBarrier)
{
    Barrier = InBarrier;
}

// Missiles go first, because they are known as ours by finding their shooter in Creatures, which
// is emptied below. A missile without an instigator stays.
void AVNPathway::ClearCreatures()
{
    UWorld* World = GetWorld();
    if (World)
    {
        // Only this corridor's missiles: other trips' corridors keep theirs.
        for (AVNMissile* Missile : World->GetActorsOfClass<AVNMissile>())
        {
            const APawn* Shooter = Missile->GetInstigator();
            const bool bOurs = Shooter && std::any_of(Creatures.begin(), Creatures.end(),
                [Shooter](const TWeakObjectPtr<AVNCreature>& Creature) { return Creature.Get() == Shooter; });
            if (bOurs)
            {
                Missile->Destroy();
            }
        }
    }
    for (const TWeakObjectPtr<AVNCreature>& Creature : Creatures)
    {
        if (AVNCreature* Alive = Creature.Get())
        {
            Alive->Vanish();
        }
    }
    Creatures.clear();
    if (AVNBarrier* Standing = Barrier.Get())
    {
        Standing->Destroy();
    }
    Barrier.Reset();
}

// Brings the corridor back to its unbuilt state, and does no harm when nothing was built yet,
// since the lists are then empty. BuildFromSize calls it before each build.
void AVNPathway::ClearCorridor()
{
    if (HasAuthority())
    {
        ClearCreatures();
    }
    // Newest first: each part then leaves the ends of its owner's lists.
    for (auto Part = Parts.rbegin(); Part != Parts.rend(); ++Part)
    {
        if (*Part)
        {
            (*Part)->DestroyComponent();
        }
    }
    Parts.clear();
    RiftBars.clear();
    RiftBarSpans.clear();
    ClearHazardLists();
    if (HasAuthority())
    {
        // Replicated values, so only the server resets them; clients receive the change.
        TileFallAt = std::vector<double>();
        WaveStarts = std::vector<double>();
    }
    SetActorTickEnabled(false);
    // BuildVisuals tests the wall and light for null, so no pointer to a destroyed part of the
    // last build may remain.
    ExitWall = nullptr;
    ExitLight = nullptr;
    ExitPortal = nullptr;
    ExitPortalLook = nullptr;
    ExitPortalScale = FVector(1.0, 1.0, 1.0);
    CloudPivots.clear();
    CloudLights.clear();
    CloudHollow = 0.0f;
    bOwnClouds = false;
    bPackClouds = false;
    BuiltLength = 0.0f;
}
