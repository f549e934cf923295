/*
 * Gives an actor simple coloured boxes, discs and signs, built in code as components attached to
 * its root. When the actor is initialised in a game world, PostInitializeComponents calls
 * BuildPieces, where the courses call AddBox, AddCylinder and AddLabel. Those helpers share the
 * naming counter, and the two for shapes share the tinting. Each of them sets its component up
 * completely before registering it.
 */
#include "Vorna/TestCourses/VNGreyBox.h"

#include "Vorna/Settings/VornaLog.h"

#include "Physics/CollisionProfiles.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextRenderComponent.h"

#include "World/SceneComponent.h"
#include "World/World.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(AVNGreyBox)

namespace
{
// Pieces are named with this lead so the actor can tell them from its own components.
constexpr const char* PieceLead = "GreyBox";
} // namespace

AVNGreyBox::AVNGreyBox()
{
    Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root);
}

void AVNGreyBox::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    UWorld* World = GetWorld();
    // Pieces that are already there are kept, as building again would put a second set in the same
    // places.
    if (!World || !World->IsGameWorld() || HasPieces())
    {
        return;
    }
    BuildPieces();
    VN_LOG(LogVornaGreyBox, Log, "%s: grey-box parts built at the start of play", GetName().c_str());
}

// One counter serves all prefixes: a box named GreyBoxBox4 is followed by a disc named
// GreyBoxDisc5. The names therefore depend on the order of the calls, and machines agree on them
// only if they build the same pieces in the same order.
std::string AVNGreyBox::NextPieceName(const char* Prefix)
{
    return std::string(PieceLead) + Prefix + std::to_string(PiecesMade++);
}

bool AVNGreyBox::IsPiece(const UActorComponent* Component) const
{
    // Searching backwards from position 0 can only match at the start, so this tests for the lead
    // as a prefix.
    return Component && Component->GetOwner() == this && Component != Root &&
           Component->GetName().rfind(PieceLead, 0) == 0;
}

UMaterialInstanceDynamic* AVNGreyBox::TintedMaterial(UPrimitiveComponent* Piece, const FLinearColor& Tint)
{
    UMaterial* Base = UMaterial::GetBasicShapeMaterial();
    if (!Base)
    {
        // The callers then leave the mesh with the material it has, so a piece still appears, only
        // untinted.
        return nullptr;
    }
    UMaterialInstanceDynamic* Tinted = UMaterialInstanceDynamic::Create(Base, Piece);
    Tinted->SetVectorParameterValue("Color", Tint);
    return Tinted;
}

UStaticMeshComponent* AVNGreyBox::AddBox(const FVector& Centre, const FVector& Size, const FLinearColor& Tint, bool bClimbable)
{
    auto* Box = NewObject<UStaticMeshComponent>(this, nullptr, NextPieceName("Box"));
    Box->SetNetAddressable();
    Box->SetupAttachment(Root);
    Box->SetStaticMesh(UStaticMesh::GetBasicShape(EBasicShape::Cube));
    Box->SetRelativeLocation(Centre);
    // The basic cube measures 100 cm a side, so a size of 400 needs a scale of 4.
    Box->SetRelativeScale3D(Size * 0.01);
    Box->SetCollisionProfileName(FCollisionProfiles::BlockAll());
    Box->bGenerateOverlapEvents = true;
    if (UMaterialInstanceDynamic* Tinted = TintedMaterial(Box, Tint))
    {
        Box->SetMaterial(0, Tinted);
    }
    if (bClimbable)
    {
        Box->ComponentTags.push_back(FName("Climbable"));
    }
    Box->RegisterComponent();
    return Box;
}

UStaticMeshComponent* AVNGreyBox::AddCylinder(const FVector& Centre, float Diameter, const FLinearColor& Tint)
{
    auto* Disc = NewObject<UStaticMeshComponent>(this, nullptr, NextPieceName("Disc"));
    Disc->SetNetAddressable();
    Disc->SetupAttachment(Root);
    Disc->SetStaticMesh(UStaticMesh::GetBasicShape(EBasicShape::Cylinder));
    Disc->SetRelativeLocation(Centre);
    // The thickness is fixed at 10 cm, so a disc centred 2 cm up shows 7 cm above the floor.
    Disc->SetRelativeScale3D(FVector(Diameter * 0.01, Diameter * 0.01, 0.1));
    // Players walk through the disc instead of stepping onto it.
    Disc->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    if (UMaterialInstanceDynamic* Tinted = TintedMaterial(Disc, Tint))
    {
        Disc->SetMaterial(0, Tinted);
    }
    Disc->RegisterComponent();
    return Disc;
}

UTextRenderComponent* AVNGreyBox::AddLabel(const FVector& Location, const std::string& Text, float WorldSize, FColor Colour,
                                           float Yaw)
{
    auto* Label = NewObject<UTextRenderComponent>(this, nullptr, NextPieceName("Label"));
    Label->SetNetAddressable();
    Label->SetupAttachment(Root);
    Label->SetRelativeLocationAndRotation(Location, FRotator(0.0, Yaw, 0.0));
    Label->SetHorizontalAlignment(EHTA_Center);
    Label->SetVerticalAlignment(EVRTA_TextCenter);
    Label->SetWorldSize(WorldSize);
    Label->SetTextRenderColor(Colour);
    // Longer text is cut at the component's limit.
    Label->SetText(Text.substr(0, UTextRenderComponent::MaxTextBytes));
    Label->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Label->RegisterComponent();
    return Label;
}
