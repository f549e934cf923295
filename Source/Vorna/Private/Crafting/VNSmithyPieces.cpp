// The smithy's placeholder pieces: coloured boxes and a label for each station, built
// where the level put the stations. They stand in for art, so only sizes, places and
// colours matter.
#include "Vorna/Crafting/VNSmithy.h"

#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextRenderComponent.h"

#include "Core/Color.h"

#include <string>

namespace
{
// The piece table keeps pointers to these colours, so they must live as long as it does; at file
// scope they do.
const FLinearColor Wood(0.32f, 0.20f, 0.10f, 1.0f);
const FLinearColor Stone(0.20f, 0.19f, 0.18f, 1.0f);
const FLinearColor Fire(1.0f, 0.35f, 0.05f, 1.0f);
const FLinearColor Iron(0.12f, 0.12f, 0.13f, 1.0f);
const FLinearColor AnvilFace(0.06f, 0.06f, 0.07f, 1.0f);
const FLinearColor Water(0.08f, 0.22f, 0.45f, 1.0f);
const FLinearColor Grindstone(0.55f, 0.50f, 0.40f, 1.0f);

// Size is the box's full extent in cm and Offset runs from the station's point to the box's
// centre. A box 90 tall with a z offset of 45 therefore stands exactly on the station's point.
struct FPiece
{
    EVNStation Station;
    FVector Size;
    FVector Offset;
    const FLinearColor* Colour;
};

// Heights are meant to stack: the anvil's wood fills 0 to 60, its iron 60 to 80 and its face 80 to
// 84. The water reaches 71 in a 70 cm trough and the fire stands 3 cm out from the furnace's
// front, so neither is hidden inside its box. Changing one size means moving its neighbours.
const FPiece Pieces[] = {
    {EVNStation::Bench, FVector(80, 170, 90), FVector(10, 0, 45), &Wood},
    {EVNStation::Bench, FVector(10, 170, 100), FVector(45, 0, 140), &Wood},
    {EVNStation::Furnace, FVector(140, 150, 140), FVector(25, 0, 70), &Stone},
    {EVNStation::Furnace, FVector(4, 70, 40), FVector(-46, 0, 80), &Fire},
    {EVNStation::Furnace, FVector(50, 50, 120), FVector(45, 0, 200), &Stone},
    {EVNStation::Anvil, FVector(55, 55, 60), FVector(0, 0, 30), &Wood},
    {EVNStation::Anvil, FVector(12, 34, 20), FVector(0, 0, 70), &Iron},
    {EVNStation::Anvil, FVector(14, 44, 4), FVector(0, 0, 82), &AnvilFace},
    {EVNStation::Anvil, FVector(8, 14, 6), FVector(0, 29, 78), &Iron},
    {EVNStation::Quench, FVector(70, 140, 70), FVector(0, 0, 35), &Wood},
    {EVNStation::Quench, FVector(60, 130, 4), FVector(0, 0, 69), &Water},
    {EVNStation::Grinder, FVector(40, 70, 80), FVector(20, 0, 40), &Wood},
    {EVNStation::Grinder, FVector(12, 70, 70), FVector(5, 0, 105), &Grindstone},
    {EVNStation::Grinder, FVector(20, 90, 6), FVector(-25, 0, 88), &Iron},
};

// Text also becomes part of the component's name, so each label needs its own wording.
struct FLabel
{
    EVNStation Station;
    const char* Text;
    FVector Offset;
};

const FLabel Labels[] = {
    {EVNStation::Bench, "Workbench", FVector(0, 0, 230)},  {EVNStation::Furnace, "Furnace", FVector(0, 0, 270)},
    {EVNStation::Anvil, "Anvil", FVector(60, 0, 230)},     {EVNStation::Quench, "Quench", FVector(0, 0, 230)},
    {EVNStation::Grinder, "Grinder", FVector(0, 0, 230)},
};
} // namespace

void AVNSmithy::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // The level may have moved the spots since construction.
    PlaceCloseUpCameras();
    // The cameras are placed either way; only the boxes and labels depend on the flag.
    if (bGreyBoxes)
    {
        BuildPieces();
    }
}

// Each call makes a fresh set of components and removes none, so it is meant to run once per
// smithy.
void AVNSmithy::BuildPieces()
{
    UStaticMesh* Cube = UStaticMesh::GetBasicShape(EBasicShape::Cube);
    int32 Made = 0;
    for (const FPiece& Piece : Pieces)
    {
        auto* Box = NewObject<UStaticMeshComponent>(this, UStaticMeshComponent::StaticClass(), "Piece" + std::to_string(Made++));
        AddOwnedComponent(Box);
        Box->SetupAttachment(GetRootComponent());
        Box->SetStaticMesh(Cube);
        Box->SetRelativeLocation(StationPoint(Piece.Station) + Piece.Offset);
        // The cube is 100 cm a side, so a size in cm times 0.01 is its scale: 55 becomes 0.55.
        Box->SetRelativeScale3D(Piece.Size * 0.01);
        Box->RegisterComponent();
        // Each box gets its own material instance, so colouring one leaves the others alone. The
        // mesh has to be set before this, since the instance is made from the material in its slot
        // 0.
        Box->CreateDynamicMaterialInstance(0)->SetVectorParameterValue("Color", *Piece.Colour);
    }
    for (const FLabel& Label : Labels)
    {
        auto* Text = NewObject<UTextRenderComponent>(this, UTextRenderComponent::StaticClass(), std::string("Label") + Label.Text);
        AddOwnedComponent(Text);
        Text->SetupAttachment(GetRootComponent());
        // Yaw 180 points the label's forward axis down the smithy's -x, the side on which
        // CloseUpTransform puts its fixed cameras.
        Text->SetRelativeLocationAndRotation(StationPoint(Label.Station) + Label.Offset, FRotator(0.0, 180.0, 0.0));
        Text->SetText(Label.Text);
        Text->SetWorldSize(36.0f);
        Text->SetTextRenderColor(FColor(255, 255, 255, 255));
        Text->SetHorizontalAlignment(EHTA_Center);
        Text->SetVerticalAlignment(EVRTA_TextCenter);
        Text->RegisterComponent();
    }
}
