/*
 * Builds low-poly meshes in memory and turns them into glTF text. The solid shapes break down into
 * triangles, which append to shared arrays of positions, normals, colours and indices, converted
 * to glTF's units and axes as each vertex goes in. ToModel packs those arrays into one buffer with
 * accessors over it, and ModelText writes the model out. Several shapes added to one builder end
 * up in a single primitive. The hash and noise functions drive the rock's lumps and colours and
 * depend on nothing but their arguments.
 */
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace VNWorld
{
namespace
{
FVec Sub(const FVec& A, const FVec& B)
{
    return {A[0] - B[0], A[1] - B[1], A[2] - B[2]};
}

FVec Cross(const FVec& A, const FVec& B)
{
    return {A[1] * B[2] - A[2] * B[1], A[2] * B[0] - A[0] * B[2], A[0] * B[1] - A[1] * B[0]};
}

float Dot(const FVec& A, const FVec& B)
{
    return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
}

FVec Unit(const FVec& V)
{
    const float Length = std::sqrt(Dot(V, V));
    // A triangle with two equal corners has a zero cross product; it gets a plain up vector here
    // instead of a division by zero.
    return Length > 0.0f ? FVec{V[0] / Length, V[1] / Length, V[2] / Length} : FVec{0.0f, 0.0f, 1.0f};
}

uint8_t Byte(float Channel)
{
    // Clamped first because shades can pass 1, as the rock's do. Halves round away from zero, so
    // 0.5 gives 127.5 and then 128.
    return static_cast<uint8_t>(std::lround(std::clamp(Channel, 0.0f, 1.0f) * 255.0f));
}

// Appends Values to buffer 0, which must already exist, and returns the new accessor's index.
// Count is in elements, not scalars: 24 positions are 72 floats with a Count of 24.
template <typename T>
int AddAccessor(tinygltf::Model& Model, const std::vector<T>& Values, int Type, int ComponentType, size_t Count, bool bNormalized = false)
{
    std::vector<unsigned char>& Data = Model.buffers[0].data;
    // glTF wants vertex data to start on a four-byte boundary. ToModel's positions, normals and
    // colours already fill multiples of four, so padding is needed only if a block follows
    // something like an odd number of 16-bit indices.
    while (Data.size() % 4 != 0)
    {
        Data.push_back(0);
    }
    tinygltf::BufferView View;
    View.buffer = 0;
    View.byteOffset = Data.size();
    View.byteLength = Values.size() * sizeof(T);
    const size_t Start = Data.size();
    Data.resize(Start + View.byteLength);
    std::memcpy(Data.data() + Start, Values.data(), View.byteLength);
    Model.bufferViews.push_back(View);
    tinygltf::Accessor Accessor;
    Accessor.bufferView = static_cast<int>(Model.bufferViews.size() - 1);
    Accessor.componentType = ComponentType;
    Accessor.type = Type;
    Accessor.count = Count;
    Accessor.normalized = bNormalized;
    Model.accessors.push_back(Accessor);
    return static_cast<int>(Model.accessors.size() - 1);
}

// Sizes go in as the caller gave them, without the scaling and axis swap that vertices get. "none"
// writes the shape name alone; a name other than "box" or "none" gets the radius and half height.
tinygltf::Value CollisionNote(const FCollision& Collision)
{
    tinygltf::Value::Object Note;
    Note["shape"] = tinygltf::Value(Collision.Shape);
    if (Collision.Shape == "box")
    {
        Note["halfExtent"] = tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(static_cast<double>(Collision.HalfExtent[0])),
                                                                    tinygltf::Value(static_cast<double>(Collision.HalfExtent[1])),
                                                                    tinygltf::Value(static_cast<double>(Collision.HalfExtent[2]))});
    }
    else if (Collision.Shape != "none")
    {
        Note["radius"] = tinygltf::Value(static_cast<double>(Collision.Radius));
        Note["halfHeight"] = tinygltf::Value(static_cast<double>(Collision.HalfHeight));
    }
    tinygltf::Value::Object Extras;
    Extras["collision"] = tinygltf::Value(Note);
    return tinygltf::Value(Extras);
}

// Integer hashing, so the lumps are the same on every machine.
uint32_t Mix(uint32_t H)
{
    H ^= H >> 16;
    H *= 0x7feb352dU;
    H ^= H >> 15;
    H *= 0x846ca68bU;
    H ^= H >> 16;
    return H;
}
} // namespace

float Hash01(int32_t X, int32_t Y, uint32_t Seed)
{
    // Y is mixed before X joins in, so the two coordinates play different parts. The unsigned
    // casts let negative coordinates and overflow wrap in a defined way.
    const uint32_t H = Mix(static_cast<uint32_t>(X) * 0x9e3779b1U ^ Mix(static_cast<uint32_t>(Y) + Seed * 0x85ebca6bU));
    return static_cast<float>(H & 0xffffffU) / static_cast<float>(0xffffffU);
}

float Noise2(float X, float Y, uint32_t Seed)
{
    // Floor, not a plain cast, picks the cell: -0.25 falls in cell -1, 0.75 of the way across,
    // where a cast would give cell 0.
    const float FX = std::floor(X);
    const float FY = std::floor(Y);
    const int32_t IX = static_cast<int32_t>(FX);
    const int32_t IY = static_cast<int32_t>(FY);
    float TX = X - FX;
    float TY = Y - FY;
    // Eases the fraction so the slope is zero at the lattice lines and cells join without a
    // crease: 0.25 becomes 0.0625 * 2.5 = 0.15625.
    TX = TX * TX * (3.0f - 2.0f * TX);
    TY = TY * TY * (3.0f - 2.0f * TY);
    const float A = Hash01(IX, IY, Seed) + (Hash01(IX + 1, IY, Seed) - Hash01(IX, IY, Seed)) * TX;
    const float B = Hash01(IX, IY + 1, Seed) + (Hash01(IX + 1, IY + 1, Seed) - Hash01(IX, IY + 1, Seed)) * TX;
    return A + (B - A) * TY;
}

void FMeshBuilder::AddVertex(const FVec& Position, const FVec& Normal, const FRgb& Colour)
{
    // The engine's (x, y, z) in cm is glTF's (x, z, y) in metres.
    Positions.insert(Positions.end(), {Position[0] * 0.01f, Position[2] * 0.01f, Position[1] * 0.01f});
    Normals.insert(Normals.end(), {Normal[0], Normal[2], Normal[1]});
    Colours.insert(Colours.end(), {Byte(Colour[0]), Byte(Colour[1]), Byte(Colour[2]), 255});
}

void FMeshBuilder::Triangle(const FVec& A, const FVec& B, const FVec& C, const FRgb& Colour, const FVec& Inside)
{
    FVec Normal = Unit(Cross(Sub(B, A), Sub(C, A)));
    const FVec Middle = {(A[0] + B[0] + C[0]) / 3.0f, (A[1] + B[1] + C[1]) / 3.0f, (A[2] + B[2] + C[2]) / 3.0f};
    // Inside has to lie behind the face's plane, as the centre of a convex solid does. Callers
    // then needn't keep a consistent corner order for the sake of the normal.
    if (Dot(Normal, Sub(Middle, Inside)) < 0.0f)
    {
        Normal = {-Normal[0], -Normal[1], -Normal[2]};
    }
    // Taken before the corners go in, as it is the index the first will get. Faces share no
    // vertices, which keeps the shading flat: a full box has 12 triangles and 36 vertices.
    const uint32_t Base = static_cast<uint32_t>(Positions.size() / 3);
    for (const FVec* Corner : {&A, &B, &C})
    {
        AddVertex(*Corner, Normal, Colour);
    }
    Indices.insert(Indices.end(), {Base, Base + 1, Base + 2});
}

void FMeshBuilder::Quad(const FVec& A, const FVec& B, const FVec& C, const FVec& D, const FRgb& Colour, const FVec& Inside)
{
    // The split runs from A to C, so the corners must go round the edge in order. Each half finds
    // its own normal.
    Triangle(A, B, C, Colour, Inside);
    Triangle(A, C, D, Colour, Inside);
}

void FMeshBuilder::Box(const FVec& Min, const FVec& Max, const FRgb& Colour, bool bBottom)
{
    const FVec Mid = {(Min[0] + Max[0]) * 0.5f, (Min[1] + Max[1]) * 0.5f, (Min[2] + Max[2]) * 0.5f};
    auto P = [&](int X, int Y, int Z) { return FVec{X ? Max[0] : Min[0], Y ? Max[1] : Min[1], Z ? Max[2] : Min[2]}; };
    Quad(P(0, 0, 1), P(1, 0, 1), P(1, 1, 1), P(0, 1, 1), Colour, Mid);
    if (bBottom)
    {
        Quad(P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0), Colour, Mid);
    }
    Quad(P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1), Colour, Mid);
    Quad(P(0, 1, 0), P(1, 1, 0), P(1, 1, 1), P(0, 1, 1), Colour, Mid);
    Quad(P(0, 0, 0), P(0, 1, 0), P(0, 1, 1), P(0, 0, 1), Colour, Mid);
    Quad(P(1, 0, 0), P(1, 1, 0), P(1, 1, 1), P(1, 0, 1), Colour, Mid);
}

void FMeshBuilder::Cylinder(const FVec& Base, float Radius, float TopRadius, float Height, int Sides, const FRgb& Colour)
{
    const FVec Inside = {Base[0], Base[1], Base[2] + Height * 0.5f};
    const FVec TopCentre = {Base[0], Base[1], Base[2] + Height};
    constexpr float Turn = 6.28318530718f;
    for (int Side = 0; Side < Sides; ++Side)
    {
        const float A0 = Turn * static_cast<float>(Side) / static_cast<float>(Sides);
        const float A1 = Turn * static_cast<float>(Side + 1) / static_cast<float>(Sides);
        const FVec B0 = {Base[0] + Radius * std::cos(A0), Base[1] + Radius * std::sin(A0), Base[2]};
        const FVec B1 = {Base[0] + Radius * std::cos(A1), Base[1] + Radius * std::sin(A1), Base[2]};
        const FVec T0 = {Base[0] + TopRadius * std::cos(A0), Base[1] + TopRadius * std::sin(A0), TopCentre[2]};
        const FVec T1 = {Base[0] + TopRadius * std::cos(A1), Base[1] + TopRadius * std::sin(A1), TopCentre[2]};
        // A cone gets one triangle per side, since a quad and a cap at radius 0 would add
        // zero-area faces. With 8 sides a cylinder comes to 32 triangles and a cone to 16.
        if (TopRadius > 0.0f)
        {
            Quad(B0, B1, T1, T0, Colour, Inside);
            Triangle(T0, T1, TopCentre, Colour, Base);
        }
        else
        {
            Triangle(B0, B1, TopCentre, Colour, Inside);
        }
        Triangle(B0, B1, Base, Colour, TopCentre);
    }
}

void FMeshBuilder::Rock(const FVec& Centre, const FVec& Radii, uint32_t Seed, const FRgb& Colour, const FRgb& TopColour, int Splits)
{
    // An octahedron split into finer triangles, each corner pushed in or out by its lump, held inside the box.
    std::vector<FVec> Faces = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1},
                               {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0},
                               {0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    // Each pass cuts a face into three corner faces and a middle one, with the new points put back
    // on the unit sphere. Three splits turn the 8 starting faces into 8 * 4 * 4 * 4 = 512.
    for (int Split = 0; Split < Splits; ++Split)
    {
        std::vector<FVec> Finer;
        for (size_t F = 0; F < Faces.size(); F += 3)
        {
            const FVec& A = Faces[F];
            const FVec& B = Faces[F + 1];
            const FVec& C = Faces[F + 2];
            const FVec AB = Unit({A[0] + B[0], A[1] + B[1], A[2] + B[2]});
            const FVec BC = Unit({B[0] + C[0], B[1] + C[1], B[2] + C[2]});
            const FVec CA = Unit({C[0] + A[0], C[1] + A[1], C[2] + A[2]});
            Finer.insert(Finer.end(), {A, AB, CA, AB, B, BC, CA, BC, C, AB, BC, CA});
        }
        Faces = std::move(Finer);
    }
    // The lump depends on direction and seed alone, so faces sharing a corner move it to the same
    // place and no gaps open. It runs from 0.78 to 1, which keeps corners within Radii. Directions
    // below -0.35 also lose a fifth of their depth, flattening the underside.
    auto Shape = [&](const FVec& D) {
        const float Lump = 0.78f + 0.22f * Noise2(D[0] * 2.3f + D[2] * 1.7f, D[1] * 2.3f - D[2] * 1.1f, Seed);
        const float Flat = D[2] < -0.35f ? 0.8f : 1.0f;
        return FVec{Centre[0] + D[0] * Radii[0] * Lump, Centre[1] + D[1] * Radii[1] * Lump, Centre[2] + D[2] * Radii[2] * Lump * Flat};
    };
    for (size_t F = 0; F < Faces.size(); F += 3)
    {
        const float Up = (Faces[F][2] + Faces[F + 1][2] + Faces[F + 2][2]) / 3.0f;
        const float Speck = Hash01(static_cast<int32_t>(F), 7, Seed);
        // The top colour starts where a face's average height passes 0.55 and is full from about
        // 0.88; low specks weaken it. With Up at 0.75 the ramp gives 0.6, and a speck of 0.3 cuts
        // that to 0.24.
        const float Moss = std::clamp((Up - 0.55f) * 3.0f, 0.0f, 1.0f) * (Speck > 0.35f ? 1.0f : 0.4f);
        const float Shade = 0.85f + 0.25f * Speck;
        const FRgb Paint = {(Colour[0] + (TopColour[0] - Colour[0]) * Moss) * Shade, (Colour[1] + (TopColour[1] - Colour[1]) * Moss) * Shade,
                            (Colour[2] + (TopColour[2] - Colour[2]) * Moss) * Shade};
        Triangle(Shape(Faces[F]), Shape(Faces[F + 1]), Shape(Faces[F + 2]), Paint, Centre);
    }
}

tinygltf::Model FMeshBuilder::ToModel(const std::string& Name, const FCollision& Collision) const
{
    tinygltf::Model Model;
    Model.asset.version = "2.0";
    Model.asset.generator = "VornaContentGen";
    Model.buffers.resize(1);
    const size_t Count = Positions.size() / 3;
    tinygltf::Primitive Primitive;
    Primitive.mode = TINYGLTF_MODE_TRIANGLES;
    Primitive.attributes["POSITION"] = AddAccessor(Model, Positions, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, Count);
    // glTF requires bounds on the position accessor. They must be set before the normals are
    // added, while back() still means the positions, and are in metres like the stored values.
    std::vector<double> Min = {1e9, 1e9, 1e9};
    std::vector<double> Max = {-1e9, -1e9, -1e9};
    for (size_t I = 0; I < Positions.size(); ++I)
    {
        Min[I % 3] = std::min(Min[I % 3], static_cast<double>(Positions[I]));
        Max[I % 3] = std::max(Max[I % 3], static_cast<double>(Positions[I]));
    }
    Model.accessors.back().minValues = Min;
    Model.accessors.back().maxValues = Max;
    Primitive.attributes["NORMAL"] = AddAccessor(Model, Normals, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, Count);
    Primitive.attributes["COLOR_0"] = AddAccessor(Model, Colours, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, Count, true);
    // With 65535 vertices the highest index is 65534, which stays clear of 65535, a value glTF
    // bars from 16-bit indices. One vertex more switches to 32 bits.
    if (Count <= 0xffff)
    {
        const std::vector<uint16_t> Short(Indices.begin(), Indices.end());
        Primitive.indices = AddAccessor(Model, Short, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, Short.size());
    }
    else
    {
        Primitive.indices = AddAccessor(Model, Indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, Indices.size());
    }
    tinygltf::Mesh Mesh;
    Mesh.name = Name;
    Mesh.primitives.push_back(Primitive);
    Mesh.extras = CollisionNote(Collision);
    Model.meshes.push_back(Mesh);
    tinygltf::Node Node;
    Node.name = Name;
    Node.mesh = 0;
    Model.nodes.push_back(Node);
    tinygltf::Scene Scene;
    Scene.nodes = {0};
    Model.scenes.push_back(Scene);
    Model.defaultScene = 0;
    return Model;
}

std::string ModelText(const tinygltf::Model& Model)
{
    tinygltf::TinyGLTF Writer;
    std::ostringstream Stream;
    // The flags ask for indented JSON, not the binary form; the buffer goes inside the text as a
    // base64 data URI.
    Writer.WriteGltfSceneToStream(&Model, Stream, true, false);
    return Stream.str();
}
} // namespace VNWorld
