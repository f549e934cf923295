// The corridor preview: its pieces and sign, the reroll on the server, and the
// pure parts of a reroll (the seed, the recipe lookup, the sign's text).
#include "Vorna/TestCourses/VNCorridorPreview.h"

#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Travel/Planning/VNCorridorPlan.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"
#include "Vorna/Travel/VNPathway.h"

#include "Net/NetReplication.h"
#include "Render/TextRenderComponent.h"

#include "World/ActorRegistry.h"
#include "World/SceneComponent.h"
#include "World/World.h"

#include "Object/DeveloperSettings.h"
#include "Object/Reflection.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

#include <algorithm>
#include <cmath>

VN_IMPLEMENT_CLASS(AVNCorridorPreview, VN_FIELD(bOnlyModule), VN_FIELD(OnlyModule), VN_FIELD(OnlyRecipe),
    VN_FIELD(LengthOverride), VN_FIELD(Shown))
VN_REPLICATION(AVNCorridorPreview, VN_REP(Shown).Notify(&ThisClass::OnRep_Shown), VN_REP(Pathway))

namespace
{
const FColor SignBlue(150, 230, 255, 255);
// Fills the request's one-byte module and recipe fields when nothing is forced, so a real recipe
// can only have an index from 0 to 254.
constexpr uint8 NoChoice = 255;
} // namespace

AVNCorridorPreview::AVNCorridorPreview()
{
    bReplicates = true;
    bAlwaysRelevant = true;
    SeedSign = CreateDefaultSubobject<UTextRenderComponent>("SeedSign");
    SeedSign->SetupAttachment(Root);
    SeedSign->SetRelativeLocationAndRotation(FVector(2600.0, 0.0, 380.0), FRotator(0.0, 180.0, 0.0));
    SeedSign->SetHorizontalAlignment(EHTA_Center);
    SeedSign->SetWorldSize(36.0f);
    SeedSign->SetTextRenderColor(SignBlue);
}

void AVNCorridorPreview::BuildPieces()
{
    // The slab runs from under the pad, in front of the open start, into the corridor's first metres.
    AddBox(FVector(450.0, 0.0, -30.0), FVector(1900.0, 600.0, 50.0), FLinearColor(0.08f, 0.07f, 0.10f, 1.0f));
    // Disc and label are both placed from PadCentre, as PadLocation is, so what the player sees
    // and where FindNear answers move together.
    AddCylinder(PadCentre + FVector(0.0, 0.0, 2.0), 150.0f, FLinearColor(0.3f, 0.8f, 1.0f, 1.0f));
    AddLabel(PadCentre + FVector(0.0, 0.0, 180.0), "E: a new corridor", 36.0f, SignBlue, 180.0f);
}

void AVNCorridorPreview::BeginPlay()
{
    Super::BeginPlay();
    if (HasAuthority())
    {
        // Only the server builds a corridor; clients receive Pathway and Shown by replication.
        Reroll();
    }
    // Draws the sign where Reroll has not: on a client, and on a server whose pathway failed to
    // spawn.
    OnRep_Shown();
}

void AVNCorridorPreview::EndPlay(EEndPlayReason Reason)
{
    if (HasAuthority() && Pathway)
    {
        Pathway->Destroy();
        Pathway = nullptr;
    }
    Super::EndPlay(Reason);
}

bool AVNCorridorPreview::GetRegistryBounds(FBox& OutBounds) const
{
    // A box without size at the pad, so that the registry finds the preview by its pad and not by
    // the actor's origin.
    OutBounds = FBox(PadLocation(), PadLocation());
    return true;
}

FVector AVNCorridorPreview::PadLocation() const
{
    return GetActorTransform().TransformPosition(PadCentre);
}

AVNCorridorPreview* AVNCorridorPreview::FindNear(const UWorld* World, const FVector& Point, float Range)
{
    const UActorRegistry* Registry = World ? World->GetActorRegistry() : nullptr;
    if (!Registry)
    {
        return nullptr;
    }
    // The reach is a cylinder around the point, and hypot gives the distance to its rim, so the
    // registry's wider search misses no pad inside it. A range of 300 with a height reach of 400
    // would search 500; the test below then drops what is too far sideways or too high.
    for (AVNCorridorPreview* Preview : Registry->FindNear<AVNCorridorPreview>(Point, std::hypot(Range, PadHeightReach)))
    {
        const FVector Pad = Preview->PadLocation();
        if (FVector::Dist2D(Pad, Point) <= Range && std::abs(Pad.Z - Point.Z) < PadHeightReach)
        {
            return Preview;
        }
    }
    return nullptr;
}

void AVNCorridorPreview::OnRep_Shown()
{
    if (SeedSign)
    {
        SeedSign->SetText(Shown.Get() + "\n" + SecondLine);
    }
}

// Spreads a draw from 0 to 32767 over the positive seeds, never giving 0. Draw 0 gives 1, draw 1
// gives 65539, and 32767 reaches 2147483646 before the cap, which lowers it by one so that adding
// 1 stays in range. The product is worked in 64 bits, so a larger draw meets the cap instead of
// overflowing.
int32 AVNCorridorPreview::SeedFromDraw(int32 R)
{
    return static_cast<int32>(std::min<int64>(static_cast<int64>(R) * 65538, 2147483645) + 1);
}

// The first recipe whose name matches, whatever its case. An empty or unknown name gives NoChoice,
// so a misspelt recipe acts as if none were set. The loop stops before index 255, which would read
// as NoChoice.
uint8 AVNCorridorPreview::RecipeIndex(const std::string& Name, const std::vector<FVNCorridorRecipe>& Recipes)
{
    if (Name.empty())
    {
        return NoChoice;
    }
    for (size_t Index = 0; Index < Recipes.size() && Index < NoChoice; ++Index)
    {
        if (VNString::EqualsIgnoreCase(Recipes[Index].Name, Name))
        {
            return static_cast<uint8>(Index);
        }
    }
    return NoChoice;
}

// In metres. An override of zero or less counts as unset and the settings' length is used.
float AVNCorridorPreview::CorridorLength() const
{
    return LengthOverride > 0.0f ? LengthOverride : GetDefault<UVNGenerationSettings>()->PreviewLength;
}

FVNCorridorRequest AVNCorridorPreview::MakeRequest(int32 R, float LengthMetres,
                                                   const std::vector<FVNCorridorRecipe>& Recipes) const
{
    FVNCorridorRequest Request;
    Request.Seed = SeedFromDraw(R);
    Request.Length = 0.0f;
    Request.StartFlat = 0.0f;
    Request.EndFlat = 0.0f;
    // The wanted length goes in here in metres; Reroll hands the same length to BuildCorridor in
    // centimetres.
    Request.TripDistance = LengthMetres;
    Request.PartySize = 1;
    Request.TargetSeconds = 0.0f;
    Request.OnlyModule = bOnlyModule ? static_cast<uint8>(OnlyModule) : NoChoice;
    Request.OnlyRecipe = RecipeIndex(OnlyRecipe, Recipes);
    return Request;
}

std::string AVNCorridorPreview::DescribePlan(const FVNCorridorPlan& Plan, const std::vector<FVNCorridorRecipe>& Recipes) const
{
    if (Plan.Pieces.empty())
    {
        return "Generation is off (Fast Travel > Generation): a flat corridor";
    }
    // The plan's length is in centimetres: 12000 is shown as 120 m.
    const double Metres = Plan.Length / 100.0;
    if (bOnlyModule)
    {
        return VNPrintf("%s    seed %d    %.0f m", Vorna::Corridor::ModuleName(OnlyModule).c_str(), Plan.Seed, Metres);
    }
    return VNPrintf("Seed %d    %.0f m    %d sections: %s", Plan.Seed, Metres, static_cast<int32>(Plan.Sections.size()),
                    Vorna::Corridor::SectionNames(Plan, Recipes).c_str());
}
