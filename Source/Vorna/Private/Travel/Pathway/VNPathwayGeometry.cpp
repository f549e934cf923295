// The boxes and lights of a built corridor. Every name is made from the number of
// parts built so far, so the same inputs give the same names on every machine.
#include "Vorna/Travel/VNPathway.h"

#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"

#include "Physics/CollisionProfiles.h"
#include "Render/LightComponents.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

#include "Core/MathUtil.h"

#include "Object/DeveloperSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
// Undoes the sRGB transfer curve for one channel, with a straight segment near black and a power
// curve above it. An encoded 0.5 comes out at about 0.214.
float DecodeSRGB(float Encoded)
{
    return Encoded <= 0.04045f ? Encoded / 12.92f : std::pow((Encoded + 0.055f) / 1.055f, 2.4f);
}

// The shade goes into alpha as well as the colour: 0.1, 0.07, 0.15 at shade 0.85 becomes 0.085,
// 0.0595, 0.1275 with alpha 0.85.
FLinearColor Shaded(float R, float G, float B, float Shade)
{
    return FLinearColor(R * Shade, G * Shade, B * Shade, Shade);
}

// How much a laid box of each kind shines in the piece material.
float PieceGlow(EVNPieceBox Kind)
{
    const UVNGenerationSettings* Generation = GetDefault<UVNGenerationSettings>();
    switch (Kind)
    {
    case EVNPieceBox::Solid:
        return Generation->FloorGlow;
    case EVNPieceBox::PitFloor:
        return 2.0f * Generation->FloorGlow;
    case EVNPieceBox::EdgeStrip:
    case EVNPieceBox::RestMarker:
        return Generation->EdgeGlow;
    case EVNPieceBox::RiftBar:
        return 0.12f * Generation->EdgeGlow;
    // Kinds without a case of their own, climb walls among them, do not glow.
    default:
        return 0.0f;
    }
}
} // namespace

UMaterial* AVNPathway::FindPieceMaterial()
{
    // Looked up quietly: without the content, laid boxes keep the box material's tint.
    return UMaterial::FindMaterial(PieceMaterialPath);
}

// Must be called before the new part joins Parts: with four parts built, "Piece" gives "Piece4". A
// part added or skipped on one machine alone shifts every numbered name after it.
std::string AVNPathway::PartName(const char* Prefix) const
{
    return Prefix + std::to_string(Parts.size());
}

// Size is in centimetres and becomes a scale by treating the mesh as 100 cm across. The piece
// comes back registered, listed in Parts and blocking everything, so callers that want less turn
// it off afterwards.
UStaticMeshComponent* AVNPathway::AddPiece(const FVector& Centre, const FVector& Size, const FLinearColor& Colour,
    const FRotator& Rotation, bool /*bMovable*/)
{
    UStaticMeshComponent* Piece = NewObject<UStaticMeshComponent>(this, nullptr, PartName("Piece"));
    Piece->SetNetAddressable();
    Piece->SetStaticMesh(BoxMesh);
    Piece->SetupAttachment(Origin);
    Piece->SetRelativeLocationAndRotation(Centre, Rotation);
    Piece->SetRelativeScale3D(Size / 100.0);
    Piece->SetCollisionProfileName(FCollisionProfiles::BlockAll());
    if (BoxMaterial)
    {
        // Owned by the piece, so it goes when the piece does.
        UMaterialInstanceDynamic* Look = UMaterialInstanceDynamic::Create(BoxMaterial, Piece);
        Look->SetVectorParameterValue("Color", Colour);
        Piece->SetMaterial(0, Look);
    }
    Piece->RegisterComponent();
    Parts.push_back(Piece);
    return Piece;
}

// Builds an ordinary piece first, then changes what its kind needs. Kind is an EVNPieceBox carried
// as a byte.
UStaticMeshComponent* AVNPathway::AddLaidPiece(const FVector& Centre, const FVector& Size, const FRotator& Rotation,
    const FLinearColor& Colour, uint8 Kind, bool bMovable)
{
    UStaticMeshComponent* Piece = AddPiece(Centre, Size, Colour, Rotation, bMovable);
    switch (static_cast<EVNPieceBox>(Kind))
    {
    case EVNPieceBox::EdgeStrip:
    case EVNPieceBox::RestMarker:
        Piece->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Piece->bCastShadow = false;
        break;
    // A rift bar keeps the blocking profile from AddPiece. Its mesh and its span are pushed
    // together, so one index serves both lists.
    case EVNPieceBox::RiftBar:
        Piece->bCastShadow = false;
        RiftBars.push_back(Piece);
        RiftBarSpans.push_back(SpanOf(*Piece));
        break;
    case EVNPieceBox::ClimbWall:
        Piece->ComponentTags.push_back(ClimbableTag);
        break;
    default:
        break;
    }
    // Takes the place of the tint AddPiece put in slot 0; without a piece material that tint
    // stays. The parameter is spelled "Colour" here but "Color" in the box material.
    if (PieceMaterial)
    {
        // Owned by the piece, as its tint is: a rebuild leaves no instances behind on the actor.
        UMaterialInstanceDynamic* Look = UMaterialInstanceDynamic::Create(PieceMaterial, Piece);
        Look->SetVectorParameterValue("Colour", Colour);
        Look->SetScalarParameterValue("Glow", PieceGlow(static_cast<EVNPieceBox>(Kind)));
        Piece->SetMaterial(0, Look);
    }
    return Piece;
}

UPointLightComponent* AVNPathway::AddLight(const std::string& Name, const FVector& Location, float Intensity,
    float Radius, const FLinearColor& SRGBColour)
{
    // A dedicated server makes its lights too: each takes a place in Parts, and later names count them.
    UPointLightComponent* Light = NewObject<UPointLightComponent>(this, nullptr, Name);
    Light->SetNetAddressable();
    Light->SetupAttachment(Origin);
    Light->SetRelativeLocation(Location);
    Light->SetIntensity(Intensity);
    Light->SetAttenuationRadius(Radius);
    // Callers pass encoded colours and the light gets linear ones, so 0.7 arrives as about 0.448.
    // Alpha is passed through unchanged.
    Light->SetLightColor(FLinearColor(DecodeSRGB(SRGBColour.R), DecodeSRGB(SRGBColour.G), DecodeSRGB(SRGBColour.B), SRGBColour.A));
    Light->RegisterComponent();
    Parts.push_back(Light);
    return Light;
}

void AVNPathway::BuildSegments(float SegmentLengthMetres, FSegmentBoxes& Out)
{
    const float L = BuiltLength;
    const float W = BuiltWidth;
    const float H = BuiltHeight;
    // Rounding up means a segment is never longer than asked, with 200 cm as the least that can be
    // asked. A 3000 cm corridor at 8 m gives 3.75, so four segments of 750 cm. The floor of one
    // keeps the division below from dividing by zero.
    const int32 Count = std::max(1, FMath::CeilToInt(L / std::max(SegmentLengthMetres * 100.0f, 200.0f)));
    const float G = L / static_cast<float>(Count);
    // A laid-out plan does without this flat floor, which also changes the part count. Machines
    // must therefore hold the same plan before they build, or their names part here.
    const bool bFloors = Plan.Pieces.empty();
    for (int32 Index = 0; Index < Count; ++Index)
    {
        const float X = (static_cast<float>(Index) + 0.5f) * G;
        const float Shade = (Index % 2 == 1) ? 1.0f : 0.85f;
        const FLinearColor WallColour = Shaded(0.1f, 0.07f, 0.15f, Shade);
        if (bFloors)
        {
            // Centred 25 cm down and 50 cm thick, so the walking surface lies at height 0. The
            // extra 100 cm of width carries it under both side walls.
            Out.Floors.push_back(AddPiece(FVector(X, 0.0, -25.0), FVector(G, W + 100.0f, 50.0), Shaded(0.06f, 0.05f, 0.09f, Shade),
                FRotator(0.0, 0.0, 0.0), false));
        }
        Out.Walls.push_back(AddPiece(FVector(X, 0.0, H + 25.0f), FVector(G, W + 100.0f, 50.0), WallColour, FRotator(0.0, 0.0, 0.0), false));
        // The inner face lies exactly at half the width: for a width of 400 the wall is centred at
        // -225 and fills -250 to -200.
        Out.Walls.push_back(AddPiece(FVector(X, -(W / 2.0f + 25.0f), H / 2.0f), FVector(G, 50.0, H), WallColour, FRotator(0.0, 0.0, 0.0), false));
        Out.Walls.push_back(AddPiece(FVector(X, W / 2.0f + 25.0f, H / 2.0f), FVector(G, 50.0, H), WallColour, FRotator(0.0, 0.0, 0.0), false));
        // The radius follows the longer of segment and width, so wider spacing brings wider light:
        // 750 and 400 give 900 cm.
        AddLight(PartName("Light"), FVector(X, 0.0, H - 60.0f), 2500.0f, std::max(G, W) * 1.2f, FLinearColor(0.7f, 0.5f, 1.0f, 1.0f))
            ->SetCastShadows(false);
    }
}

void AVNPathway::AddStartWall(FSegmentBoxes& Boxes)
{
    UStaticMeshComponent* Wall = AddPiece(FVector(-25.0, 0.0, BuiltHeight / 2.0f), FVector(50.0, BuiltWidth, BuiltHeight),
        FLinearColor(0.1f, 0.07f, 0.15f, 1.0f), FRotator(0.0, 0.0, 0.0), false);
    if (BuildStamp->bOpenStart)
    {
        // Still built, so the boxes after it keep their names on every machine.
        Wall->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Wall->SetVisibility(false, true);
        return;
    }
    // Only a closed start's wall is listed here. The open one is also hidden, which makes
    // ApplyLightingChannels pass it over.
    Boxes.Walls.push_back(Wall);
}

void AVNPathway::LayOutPlan()
{
    const UVNGenerationSettings* Generation = GetDefault<UVNGenerationSettings>();
    const FVNBoxEmitter Emit = [this](const FVector& Centre, const FVector& Size, const FRotator& Rotation,
        const FLinearColor& Colour, EVNPieceBox Kind) -> std::vector<FName>* {
        // Hands back the new box's own tag list, so the layout code can tag a box without knowing
        // the component. The pointer is good only while that component lives.
        return &AddLaidPiece(Centre, Size, Rotation, Colour, static_cast<uint8>(Kind), false)->ComponentTags;
    };
    Vorna::Corridor::LayOutCorridor(Plan, BuiltWidth, BuiltHeight, Generation->MakeGenerationParams(), WallTag,
        Generation->bEdgeHighlights, Emit);
    // Comes after the laid boxes because shaft lights take their names from the part count.
    BuildHazards();
    VN_LOG(LogVornaNet, Log, "%s: corridor generated from seed %d: %d pieces, sections %s", GetName().c_str(), Plan.Seed,
           static_cast<int32>(Plan.Pieces.size()), Vorna::Corridor::SectionNames(Plan, Generation->Recipes).c_str());
}

void AVNPathway::AddExitWallAndLight()
{
    const float L = BuiltLength;
    const float H = BuiltHeight;
    // The near face stands at the corridor's full length, and BuildExitPortal puts its plane 5 cm
    // in front of it.
    ExitWall = AddPiece(FVector(L + 25.0f, 0.0, H / 2.0f), FVector(50.0, BuiltWidth, H), FLinearColor(0.2f, 0.8f, 1.0f, 1.0f),
        FRotator(0.0, 0.0, 0.0), false);
    ExitLight = AddLight("ExitLight", FVector(L - 150.0f, 0.0, H / 2.0f), 20000.0f, 1500.0f, FLinearColor(0.2f, 0.8f, 1.0f, 1.0f));
}
