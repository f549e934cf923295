/*
 * Flattens the unskinned meshes of a glTF file into one shared vertex list and one index list,
 * plus at most one collision note. The path entry point only loads the text and passes it on; the
 * text entry point parses it, walks the nodes and appends each mesh primitive by primitive. All
 * helpers write straight into the caller's output and stop at the first error, so after a failure
 * that output may hold part of the geometry and must not be used.
 */
#include "Animation/GltfStatic.h"

#include "Animation/GltfImport.h"
#include "GltfAccessors.h"

#include "Core/FileHelper.h"

#include <cmath>

namespace
{
// Gives -1 for a missing attribute, the same value tinygltf keeps in Primitive.indices when there
// are none, so both go to the reader alike.
int AttributeOf(const tinygltf::Primitive& Primitive, const char* Name)
{
    const auto Found = Primitive.attributes.find(Name);
    return Found == Primitive.attributes.end() ? -1 : Found->second;
}

bool AppendPrimitive(const tinygltf::Model& Model, const tinygltf::Primitive& Primitive, FStaticGeometry& Out, std::string& OutError)
{
    // Points, lines, strips and fans are skipped without an error; a file made only of these fails
    // later, when no indices were gathered.
    if (Primitive.mode != TINYGLTF_MODE_TRIANGLES)
    {
        return true;
    }
    std::vector<float> Positions;
    std::vector<float> Normals;
    std::vector<float> Colors;
    std::vector<float> Indices;
    if (!VNGltfRead::Floats(Model, AttributeOf(Primitive, "POSITION"), TINYGLTF_TYPE_VEC3, 0, Positions, OutError))
    {
        return false;
    }
    const size_t Count = Positions.size() / 3;
    // The limit covers the whole output, not one primitive: with 200000 vertices already in,
    // another 70000 would pass 262144 and are refused before any is added.
    if (Out.Vertices.size() + Count > VNGltf::MaxVertices)
    {
        OutError = "the mesh has more than " + std::to_string(VNGltf::MaxVertices) + " vertices";
        return false;
    }
    if (!VNGltfRead::Floats(Model, AttributeOf(Primitive, "NORMAL"), TINYGLTF_TYPE_VEC3, Count, Normals, OutError) ||
        !VNGltfRead::ReadColors(Model, AttributeOf(Primitive, "COLOR_0"), Count, Colors, OutError) ||
        !VNGltfRead::Floats(Model, Primitive.indices, TINYGLTF_TYPE_SCALAR, 0, Indices, OutError))
    {
        return false;
    }
    // Indices in the file count from the primitive's own first vertex. Base must be taken before
    // the loop grows the list: after 24 earlier vertices, index 3 becomes 27.
    const size_t Base = Out.Vertices.size();
    for (size_t I = 0; I < Count; ++I)
    {
        FStaticVertex Vertex{};
        const FVector P = VNGltf::ToEnginePoint(Positions[I * 3], Positions[I * 3 + 1], Positions[I * 3 + 2]);
        Vertex.Position[0] = static_cast<float>(P.X);
        Vertex.Position[1] = static_cast<float>(P.Y);
        Vertex.Position[2] = static_cast<float>(P.Z);
        // Y and Z change places, so glTF's up (0, 1, 0) becomes the engine's (0, 0, 1). Normals
        // are directions and skip the centimetre scaling that points get.
        Vertex.Normal[0] = Normals[I * 3];
        Vertex.Normal[1] = Normals[I * 3 + 2];
        Vertex.Normal[2] = Normals[I * 3 + 1];
        for (int K = 0; K < 4; ++K)
        {
            // Without colours the vertex is opaque white.
            Vertex.Color[K] = Colors.empty() ? 1.0f : Colors[I * 4 + K];
        }
        Out.Vertices.push_back(Vertex);
    }
    if (Indices.size() % 3 != 0)
    {
        OutError = "a primitive's indices are not whole triangles";
        return false;
    }
    for (float Index : Indices)
    {
        // Compared with this primitive's count before Base is added, or a bad index could land on
        // another primitive's vertex. Floats hold whole numbers exactly up to 2^24, far above the
        // vertex limit, so the comparison and the cast lose nothing for valid indices.
        if (Index >= static_cast<float>(Count))
        {
            OutError = "a triangle names a vertex the primitive lacks";
            return false;
        }
        Out.Indices.push_back(static_cast<uint32>(Base + static_cast<size_t>(Index)));
    }
    return true;
}

// The fallback covers a missing key, a value of another type and a number that is not finite.
double NumberOr(const tinygltf::Value& Object, const char* Key, double Fallback)
{
    const tinygltf::Value& Found = Object.Get(Key);
    return Found.IsNumber() && std::isfinite(Found.GetNumberAsDouble()) ? Found.GetNumberAsDouble() : Fallback;
}

bool ReadCollisionNote(const tinygltf::Value& Extras, FStaticCollisionNote& Out, std::string& OutError)
{
    if (!Extras.IsObject() || !Extras.Has("collision"))
    {
        // No note is not an error: Shape stays empty, which tells the importer to keep looking in
        // later meshes.
        return true;
    }
    const tinygltf::Value& Note = Extras.Get("collision");
    const std::string Shape = Note.IsObject() && Note.Get("shape").IsString() ? Note.Get("shape").Get<std::string>() : "";
    if (Shape != "box" && Shape != "sphere" && Shape != "cylinder" && Shape != "capsule" && Shape != "none")
    {
        OutError = "a mesh's collision shape is none of box, sphere, cylinder, capsule, none";
        return false;
    }
    Out.Shape = Shape;
    const tinygltf::Value& Half = Note.Get("halfExtent");
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        // A list that is not exactly three long gives 0 on every axis, while a wrong entry zeroes
        // only its own: [50, "x", 50] reads as 50, 0, 50.
        const bool bRead = Half.IsArray() && Half.ArrayLen() == 3 && Half.Get(Axis).IsNumber();
        Out.HalfExtent[Axis] = bRead ? Half.Get(Axis).GetNumberAsDouble() : 0.0;
    }
    Out.Radius = NumberOr(Note, "radius", 0.0);
    Out.HalfHeight = NumberOr(Note, "halfHeight", 0.0);
    constexpr double Largest = 1.0e6;
    for (double Size : {Out.HalfExtent[0], Out.HalfExtent[1], Out.HalfExtent[2], Out.Radius, Out.HalfHeight})
    {
        // Phrased as a negated range so that NaN, which fails both comparisons, is refused too.
        // Every size is tested whatever the shape, so a box with a negative radius is refused.
        if (!(Size >= 0.0 && Size <= Largest))
        {
            OutError = "a mesh's collision size is negative, too large or no number";
            return false;
        }
    }
    return true;
}
} // namespace

namespace VNGltf
{
bool ImportStaticGeometryFromText(const std::string& Text, FStaticGeometry& Out, std::string& OutError)
{
    Out = FStaticGeometry();
    tinygltf::Model Model;
    if (!VNGltfRead::ParseModel(Text, Model, OutError))
    {
        return false;
    }
    bool bNoted = false;
    for (const tinygltf::Node& Node : Model.nodes)
    {
        // Only nodes bring meshes in, so a mesh that no node names is left out.
        if (Node.skin >= 0 || Node.mesh < 0)
        {
            continue;
        }
        if (static_cast<size_t>(Node.mesh) >= Model.meshes.size())
        {
            OutError = "a node names a mesh the file lacks";
            return false;
        }
        const tinygltf::Mesh& Mesh = Model.meshes[static_cast<size_t>(Node.mesh)];
        for (const tinygltf::Primitive& Primitive : Mesh.primitives)
        {
            if (!AppendPrimitive(Model, Primitive, Out, OutError))
            {
                return false;
            }
        }
        if (!bNoted && !ReadCollisionNote(Mesh.extras, Out.Collision, OutError))
        {
            return false;
        }
        // The first note found stands for the whole file, and "none" counts as one. Notes of later
        // meshes are then neither read nor checked.
        bNoted = bNoted || !Out.Collision.Shape.empty();
    }
    if (Out.Indices.empty())
    {
        OutError = "the file has no triangles outside a skin";
        return false;
    }
    return true;
}

bool ImportStaticGeometry(const std::string& FilePath, FStaticGeometry& Out, std::string& OutError)
{
    std::string Text;
    // A file that fails to load leaves Out as it was, since only the text import resets it.
    if (!FFileHelper::LoadFileToString(FilePath, Text, OutError, MaxFileBytes))
    {
        return false;
    }
    return ImportStaticGeometryFromText(Text, Out, OutError);
}
} // namespace VNGltf
