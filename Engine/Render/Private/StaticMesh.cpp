/*
 * Hands out static meshes by path, either built-in basic shapes or glTF files from the content
 * folder. FindStaticMesh tries FindBasicShape first and imports a file only when that finds
 * nothing. Both kinds are created on first request and kept in function statics, so repeated
 * requests return the same object. A null Geometry marks a basic shape, whose path and bounds
 * follow from Shape; an imported mesh uses its stored ContentPath and Bounds.
 */
#include "Render/StaticMesh.h"

#include "Render/RenderLog.h"

#include "Object/Reflection.h"

#include "Core/Paths.h"
#include "Core/StringUtil.h"

#include <map>

VN_IMPLEMENT_CLASS(UStaticMesh)

namespace
{
constexpr const char* BasicShapesFolder = "/Engine/BasicShapes/";

FBox BoundsOf(const FStaticGeometry& Geometry)
{
    FBox Box;
    for (const FStaticVertex& Vertex : Geometry.Vertices)
    {
        Box += FVector(Vertex.Position[0], Vertex.Position[1], Vertex.Position[2]);
    }
    return Box;
}
} // namespace

std::string UStaticMesh::GetPathName() const
{
    if (Geometry)
    {
        return ContentPath;
    }
    // The name appears twice, as in "/Engine/BasicShapes/Capsule.Capsule", the form that
    // FindBasicShape reads back.
    const std::string ShapeName = VNEnum::ToString(Shape);
    return BasicShapesFolder + ShapeName + "." + ShapeName;
}

FBox UStaticMesh::GetBounds() const
{
    if (Geometry)
    {
        return Bounds;
    }
    // Half extents: a capsule is 200 tall, a plane is flat and the other shapes are 100 on every
    // side.
    const double HalfHeight = Shape == EBasicShape::Capsule ? 100.0 : (Shape == EBasicShape::Plane ? 0.0 : 50.0);
    return FBox::BuildAABB(FVector::ZeroVector, FVector(50.0, 50.0, HalfHeight));
}

UStaticMesh* UStaticMesh::GetBasicShape(EBasicShape Shape)
{
    // The array's length relies on Capsule being the last enumerator; a shape added after it would
    // get null here.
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

// Takes the full path or the bare shape name, with or without the ".name" part. When that part is
// present it must repeat the name, so "Capsule.Plane" gives null.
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
    // A remaining slash means some other folder. Shape is read only after FromString has filled
    // it.
    if (Object.find('/') != std::string_view::npos || !VNEnum::FromString(Object, Shape))
    {
        return nullptr;
    }
    return GetBasicShape(Shape);
}

UStaticMesh* UStaticMesh::FindStaticMesh(std::string_view Path, std::string* OutError)
{
    if (UStaticMesh* Basic = FindBasicShape(Path))
    {
        return Basic;
    }
    const std::string File = FPaths::ContentFileOf(Path, ".gltf");
    if (File.empty())
    {
        if (OutError)
        {
            *OutError = "no basic shape and no content mesh path (/Game/<folders>/<file>.<object>): " + std::string(Path);
        }
        return nullptr;
    }
    // One read per file, whether it loaded or not.
    static std::map<std::string, std::pair<UStaticMesh*, std::string>> Read;
    // Keyed by file, so different spellings that lead to one file share a mesh, and ContentPath
    // keeps the first spelling. A failed file keeps its null entry and is not tried again.
    auto [Found, bAdded] = Read.try_emplace(File);
    if (bAdded)
    {
        auto Geometry = std::make_shared<FStaticGeometry>();
        std::string Why;
        if (VNGltf::ImportStaticGeometry(File, *Geometry, Why))
        {
            UStaticMesh* Mesh = NewObject<UStaticMesh>(GetTransientPackage(), nullptr, FPaths::GetBaseFilename(File));
            // Bounds must be taken before the next line, which moves the pointer away and leaves
            // the local Geometry null.
            Mesh->Bounds = BoundsOf(*Geometry);
            Mesh->Geometry = std::move(Geometry);
            Mesh->ContentPath = std::string(VNString::TrimView(Path));
            Found->second.first = Mesh;
        }
        else
        {
            // The reason is stored so that later requests report it too, while the warning is
            // logged only once.
            Found->second.second = File + ": " + Why;
            VN_LOG(LogRender, Warning, "Static mesh %s is left out: %s", File.c_str(), Why.c_str());
        }
    }
    if (OutError && !Found->second.first)
    {
        *OutError = Found->second.second;
    }
    return Found->second.first;
}
