// FSurfaceShading: how a lit surface is shaded beyond its colour and glow, as its
// material says. Plain data that a draw carries to the renderer.
//   Lit      the vertex colours tint the colour; "Metallic" (0..1) and "Roughness"
//            (0.05..1) give highlights, only when the material has either.
//            A vector "Glow" is light the surface gives off, added as it is.
//            "Mottle" (0..1) darkens it in blotches "MottleSize" cm across, fixed in
//            the world (grass, stone).
//   HotMetal metal in the forge: the vertex colours are masks, not tint. Red (0 on
//            the thickest metal, 1 where it is thinnest) brightens the glow by up to
//            "ThinGlow" times; the glow dims on slopes of the mesh's own frame by
//            "SlopeDarken"; "Scale" (0..1) mottles the surface with forge scale; green
//            (0 inside a marked outline, 1 outside) tints toward "OutsideColor" by
//            "OutsideTint" (0..1).
//   Portal   a round opening: inside "Mask Radius" (a share of the mesh's width) it
//            shows its "CubeMapTexture" along the view ray; around it a ring of
//            "Color" swirls by "Swirl Speed" turns a second and glows by "Glow";
//            outside the ring nothing is drawn.
#pragma once
#include "Object/Enum.h"

#include "Core/Color.h"

class UMaterialInterface;

VN_ENUM(EShadingModel, uint8, Lit, HotMetal, Portal)

struct FSurfaceShading
{
    EShadingModel Model = EShadingModel::Lit;
    FLinearColor Emission = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
    bool bHighlights = false;
    float Metallic = 0.0f;
    float Roughness = 1.0f;
    float ThinGlow = 0.0f;
    float SlopeDarken = 0.0f;
    float Mottle = 0.0f;
    float MottleSize = 100.0f;
    float OutsideTint = 0.0f;
    FLinearColor OutsideColor = FLinearColor(0.2f, 0.35f, 1.0f, 1.0f);
    float MaskRadius = 0.4f;
    float SwirlSpeed = 0.25f;

    // What the material's parameters say, each held to its range (a value that is no number is left out).
    static FSurfaceShading FromMaterial(const UMaterialInterface& Material);
};
