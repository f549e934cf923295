// A small skeletal mesh for the render tests: bones "base" at the origin and
// "arm" 100 up, and a square of 100 x 100 facing -X around (0, 0, 100), all of
// it bound to the arm; a clip "Raise" lifts the arm 50 over 1 s.
#pragma once
#include "Animation/SkeletalMesh.h"

#include <string>

inline USkeletalMesh* MakeArmMesh(const FLinearColor& Color = FLinearColor::Green)
{
    USkeletalMesh* Mesh = NewObject<USkeletalMesh>();
    std::vector<FMeshBone> Bones = {{"base", -1, FTransform()}, {"arm", 0, FTransform(FVector(0, 0, 100))}};
    std::vector<FSkinMatrix> InverseBind = {FSkinMatrix(), FSkinMatrix::FromTransform(FTransform(FVector(0, 0, -100)))};
    std::vector<FSkinnedVertex> Vertices;
    for (const auto& [Y, Z] : {std::pair{-50.0f, 50.0f}, {50.0f, 50.0f}, {50.0f, 150.0f}, {-50.0f, 150.0f}})
    {
        FSkinnedVertex Vertex;
        Vertex.Position[1] = Y;
        Vertex.Position[2] = Z;
        Vertex.Normal[0] = -1.0f;
        Vertex.Normal[2] = 0.0f;
        Vertex.Color[0] = Color.R;
        Vertex.Color[1] = Color.G;
        Vertex.Color[2] = Color.B;
        Vertex.Joints[0] = 1;
        Vertices.push_back(Vertex);
    }
    std::string Error;
    Mesh->SetGeometry(std::move(Bones), std::move(InverseBind), std::move(Vertices), {0, 1, 2, 0, 2, 3}, Error);
    UAnimSequence* Raise = NewObject<UAnimSequence>(Mesh);
    Raise->SetPlayLength(1.0f);
    FBoneTrack Track;
    Track.BoneName = "arm";
    Track.TranslationTimes = {0.0f, 1.0f};
    Track.Translations = {FVector(0, 0, 100), FVector(0, 0, 150)};
    Raise->AddTrack(Track);
    Mesh->AddClip("Raise", Raise);
    return Mesh;
}
