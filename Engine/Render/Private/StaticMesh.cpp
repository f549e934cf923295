#include "Render/StaticMesh.h"

#include "Object/Reflection.h"

#include "Core/StringUtil.h"

VN_IMPLEMENT_CLASS(UStaticMesh)

namespace
{
constexpr const char* BasicShapesFolder = "/Engine/BasicShapes/";
} // namespace

std::string UStaticMesh::GetPathName() const
{
    const std::string ShapeName = VNEnum::ToString(Shape);
    return BasicShapesFolder + ShapeName + "." + ShapeName;
}

FBox UStaticMesh::GetBounds() const
{
    const double HalfHeight = Shape == EBasicShape::Capsule ? 100.0 : (Shape == EBasicShape::Plane ? 0.0 : 50.0);
    return FBox::BuildAABB(FVector::ZeroVector, FVector(50.0, 50.0, HalfHeight));
}

UStaticMesh* UStaticMesh::GetBasicShape(EBasicShape Shape)
{
    static UStaticMesh* Shapes[static_cast<size_t>(EBasicShape::Capsule) + 1] = {};
    const size_t Index = static_cast<size_t>(Shape);
    if (Index >= std::size(Shapes))
    {
        return nullptr;
    }
    if (!Shapes[Index])
    {
        Shapes[Index] = NewObject<UStaticMesh>(GetTransientPackage(), nullptr, "BasicShape_" + VNEnum::ToString(Shape));
        Shapes[Index]->Shape = Shape;
    }
    return Shapes[Index];
}

UStaticMesh* UStaticMesh::FindBasicShape(std::string_view Path)
{
    std::string_view Name = VNString::TrimView(Path);
    if (VNString::FindIgnoreCase(Name, BasicShapesFolder) == 0)
    {
        Name.remove_prefix(std::char_traits<char>::length(BasicShapesFolder));
    }
    const size_t Dot = Name.find('.');
    const std::string_view Object = Dot == std::string_view::npos ? Name : Name.substr(0, Dot);
    if (Dot != std::string_view::npos && !VNString::EqualsIgnoreCase(Name.substr(Dot + 1), Object))
    {
        return nullptr;
    }
    EBasicShape Shape;
    if (Object.find('/') != std::string_view::npos || !VNEnum::FromString(Object, Shape))
    {
        return nullptr;
    }
    return GetBasicShape(Shape);
}
