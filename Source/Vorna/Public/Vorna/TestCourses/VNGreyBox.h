// AVNGreyBox: an actor that builds its own look from plain pieces (boxes, flat
// cylinders for pads, floating labels) laid out by a subclass in BuildPieces.
// The pieces are ordinary components owned by the actor and attached to Root,
// in the actor's frame, in cm. Every machine builds them itself from the
// actor's properties, so nothing about them is replicated.
#pragma once
#include "World/Actor.h"

#include "Core/Color.h"
#include "Core/Vector.h"

#include <string>

class UMaterialInstanceDynamic;
class UPrimitiveComponent;
class USceneComponent;
class UStaticMeshComponent;
class UTextRenderComponent;

class AVNGreyBox : public AActor
{
    VN_CLASS(AVNGreyBox, AActor)
public:
    AVNGreyBox();

    // Builds the pieces once, in a game world only.
    void PostInitializeComponents() override;

    // Lays out the pieces with the Add calls; the base lays out none.
    virtual void BuildPieces() {}

    // A box Size cm across centred at Centre that blocks everything; a climbable one carries "Climbable".
    UStaticMeshComponent* AddBox(const FVector& Centre, const FVector& Size, const FLinearColor& Tint, bool bClimbable = false);
    // A disc Diameter cm across and 10 cm tall centred at Centre, without collision (pads).
    UStaticMeshComponent* AddCylinder(const FVector& Centre, float Diameter, const FLinearColor& Tint);
    // Text WorldSize cm tall, centred on Location and turned Yaw degrees, without collision.
    UTextRenderComponent* AddLabel(const FVector& Location, const std::string& Text, float WorldSize, FColor Colour, float Yaw);

    // The basic-shape material tinted for Piece, owned by it; null when the material is missing.
    static UMaterialInstanceDynamic* TintedMaterial(UPrimitiveComponent* Piece, const FLinearColor& Tint);

    // Whether Component is one of the pieces (not Root or a subclass's own component).
    bool IsPiece(const UActorComponent* Component) const;
    bool HasPieces() const { return PiecesMade > 0; }

    USceneComponent* Root = nullptr;

private:
    // The next piece's name; the same layout gives the same names everywhere.
    std::string NextPieceName(const char* Prefix);
    int32 PiecesMade = 0;
};
