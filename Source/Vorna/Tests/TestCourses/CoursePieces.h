// Reading a grey box's pieces back in tests: its boxes with their centres and
// sizes in cm, and its labels with their texts.
#pragma once
#include "Vorna/TestCourses/VNGreyBox.h"

#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextRenderComponent.h"

#include <string>
#include <vector>

namespace Vorna::CourseTest
{
struct FBoxPiece
{
    FVector Centre;
    FVector Size;
    bool bClimbable = false;
};

inline std::vector<FBoxPiece> BoxesOf(const AVNGreyBox& Actor)
{
    std::vector<FBoxPiece> Boxes;
    for (const UStaticMeshComponent* Mesh : Actor.GetComponentsByClass<UStaticMeshComponent>())
    {
        if (Mesh->GetStaticMesh() && Mesh->GetStaticMesh()->GetShape() == EBasicShape::Cube)
        {
            Boxes.push_back({Mesh->GetRelativeLocation(), Mesh->GetRelativeScale3D() * 100.0, Mesh->ComponentHasTag(FName("Climbable"))});
        }
    }
    return Boxes;
}

inline const UTextRenderComponent* LabelWithText(const AVNGreyBox& Actor, const std::string& Text)
{
    for (const UTextRenderComponent* Label : Actor.GetComponentsByClass<UTextRenderComponent>())
    {
        if (Label->GetText() == Text)
        {
            return Label;
        }
    }
    return nullptr;
}
} // namespace Vorna::CourseTest
