// The body: a capsule torso, a round head, capsule limbs and box feet, each
// piece bound whole to one bone (a low-poly figure has no need of blends).
#include "BodyRig.h"

#include <cmath>
#include <cstring>

namespace VNBody
{
namespace
{
constexpr float Pi = 3.14159265358979f;
constexpr int Segments = 12;
constexpr int CapRings = 4;
const FPalette Player = {{0.80f, 0.52f, 0.38f, 1.0f}, {0.16f, 0.30f, 0.58f, 1.0f}, {0.22f, 0.18f, 0.13f, 1.0f},
                         {0.08f, 0.06f, 0.05f, 1.0f}};

// The second value is the parent's index in this same list, so inserting or moving a bone means
// renumbering those after it. Parents come before their children, which ReferencePositions relies
// on. Right-hand bones repeat the left offsets with X negated.
const std::vector<FBone> BoneList = {
    {"root", -1, {0.0f, 0.0f, 0.0f}},         {"pelvis", 0, {0.0f, 0.95f, 0.0f}},
    {"spine", 1, {0.0f, 0.15f, 0.0f}},        {"chest", 2, {0.0f, 0.25f, 0.0f}},
    {"neck", 3, {0.0f, 0.22f, 0.0f}},         {"head", 4, {0.0f, 0.08f, 0.0f}},
    {"upperarm_l", 3, {0.23f, 0.17f, 0.0f}},  {"lowerarm_l", 6, {0.0f, -0.30f, 0.0f}},
    {"hand_l", 7, {0.0f, -0.27f, 0.0f}},      {"upperarm_r", 3, {-0.23f, 0.17f, 0.0f}},
    {"lowerarm_r", 9, {0.0f, -0.30f, 0.0f}},  {"hand_r", 10, {0.0f, -0.27f, 0.0f}},
    {"thigh_l", 1, {0.10f, -0.05f, 0.0f}},    {"calf_l", 12, {0.0f, -0.44f, 0.0f}},
    {"foot_l", 13, {0.0f, -0.40f, 0.0f}},     {"thigh_r", 1, {-0.10f, -0.05f, 0.0f}},
    {"calf_r", 15, {0.0f, -0.44f, 0.0f}},     {"foot_r", 16, {0.0f, -0.40f, 0.0f}},
};

// Appends to a geometry owned by the caller, which has to outlive the builder because only a
// reference is held.
struct FBuilder
{
    FGeometry& Out;
    void Vertex(FVec3 P, FVec3 N, const std::array<float, 4>& Color, int Bone)
    {
        Out.Vertices.push_back(FVertex{P, N, Color, static_cast<uint16_t>(Bone)});
    }
    // The corners have to go round the outline in order: the two triangles share the diagonal from
    // A to C, and any other order would make them overlap.
    void Quad(uint32_t A, uint32_t B, uint32_t C, uint32_t D)
    {
        Out.Indices.insert(Out.Indices.end(), {A, B, C, A, C, D});
    }
};

// A vertical capsule around (X, Z) from Bottom to Top (the caps included).
void AddCapsule(FBuilder& Build, float X, float Z, float Bottom, float Top, float Radius, const std::array<float, 4>& Color,
                int Bone)
{
    // Indices count from the whole mesh's start, so the number of vertices already present is the
    // base for this capsule.
    const uint32_t First = static_cast<uint32_t>(Build.Out.Vertices.size());
    // Rings from the bottom pole to the top: lower cap, upper cap.
    std::vector<std::pair<float, float>> Rings; // (height, latitude angle)
    for (int Ring = 0; Ring <= CapRings; ++Ring)
    {
        Rings.emplace_back(Bottom + Radius, -Pi / 2 + Pi / 2 * Ring / CapRings);
    }
    // Both caps include a ring at latitude 0, one at each centre. Joining those two neighbouring
    // rings makes the straight side, so it needs no code of its own.
    for (int Ring = 0; Ring <= CapRings; ++Ring)
    {
        Rings.emplace_back(Top - Radius, Pi / 2 * Ring / CapRings);
    }
    for (const auto& [Centre, Latitude] : Rings)
    {
        // The last side repeats the first one's position, giving 13 vertices for 12 segments, so
        // the joining loop never has to wrap round.
        for (int Side = 0; Side <= Segments; ++Side)
        {
            const float Around = 2 * Pi * Side / Segments;
            // The unit direction serves both as the normal and, times Radius, as the offset from
            // the cap's centre.
            const FVec3 N = {std::cos(Latitude) * std::cos(Around), std::sin(Latitude), std::cos(Latitude) * std::sin(Around)};
            Build.Vertex({X + Radius * N[0], Centre + Radius * N[1], Z + Radius * N[2]}, N, Color, Bone);
        }
    }
    const uint32_t Row = Segments + 1;
    // Stops one ring early because each pass joins a ring to the one above: 8 rings give 7 bands
    // of 12 quads.
    for (uint32_t Ring = 0; Ring + 1 < Rings.size(); ++Ring)
    {
        for (uint32_t Side = 0; Side < Segments; ++Side)
        {
            const uint32_t A = First + Ring * Row + Side;
            Build.Quad(A, A + 1, A + Row + 1, A + Row);
        }
    }
}

// Each face gets its own four vertices, 24 in all. Sharing corners would force one normal on three
// faces and shade the box as if it were rounded.
void AddBox(FBuilder& Build, FVec3 Min, FVec3 Max, const std::array<float, 4>& Color, int Bone)
{
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        for (int Sign = 0; Sign < 2; ++Sign)
        {
            const uint32_t First = static_cast<uint32_t>(Build.Out.Vertices.size());
            FVec3 N = {0, 0, 0};
            N[Axis] = Sign ? 1.0f : -1.0f;
            // U and V are the two axes across the face, taken in cyclic order: Axis 1 gives 2 and
            // 0.
            const int U = (Axis + 1) % 3;
            const int V = (Axis + 2) % 3;
            for (int Corner = 0; Corner < 4; ++Corner)
            {
                FVec3 P;
                P[Axis] = Sign ? Max[Axis] : Min[Axis];
                // Together with the next line this walks the corners as (min, min), (max, min),
                // (max, max), (min, max), the outline order Quad needs.
                P[U] = (Corner == 1 || Corner == 2) ? Max[U] : Min[U];
                P[V] = Corner >= 2 ? Max[V] : Min[V];
                Build.Vertex(P, N, Color, Bone);
            }
            Build.Quad(First, First + 1, First + 2, First + 3);
        }
    }
}
} // namespace

const FPalette& PlayerPalette()
{
    return Player;
}

const std::vector<FBone>& Bones()
{
    return BoneList;
}

// A linear search that gives -1 for an unknown name. BuildGeometry uses the result as an index
// unchecked, so the names it passes have to be in BoneList.
int FindBone(const char* Name)
{
    for (size_t Index = 0; Index < BoneList.size(); ++Index)
    {
        if (std::strcmp(BoneList[Index].Name, Name) == 0)
        {
            return static_cast<int>(Index);
        }
    }
    return -1;
}

std::vector<FVec3> ReferencePositions()
{
    std::vector<FVec3> Positions(BoneList.size());
    for (size_t Index = 0; Index < BoneList.size(); ++Index)
    {
        // One pass is enough because the parent's sum is already final. For example, the spine
        // lands at 0.95 + 0.15 = 1.10.
        const FVec3 Parent = BoneList[Index].Parent < 0 ? FVec3{0, 0, 0} : Positions[BoneList[Index].Parent];
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            Positions[Index][Axis] = Parent[Axis] + BoneList[Index].Offset[Axis];
        }
    }
    return Positions;
}

// Sizes are taken from the joints, so a changed bone offset moves the pieces with it. The colours
// are unpacked by position: skin, tunic, trousers, boots.
FGeometry BuildGeometry(const FPalette& Palette)
{
    const auto& [Skin, Tunic, Trousers, Boots] = Palette;
    FGeometry Geometry;
    FBuilder Build{Geometry};
    const std::vector<FVec3> At = ReferencePositions();
    auto Y = [&](const char* Bone) { return At[FindBone(Bone)][1]; };
    // Neighbouring pieces overlap a little, so no gap shows at the joints: this one ends at 1.12
    // while the torso starts at 1.08.
    AddCapsule(Build, 0.0f, 0.0f, Y("pelvis") - 0.12f, Y("spine") + 0.02f, 0.17f, Trousers, FindBone("pelvis"));
    AddCapsule(Build, 0.0f, 0.0f, Y("spine") - 0.02f, Y("neck") + 0.02f, 0.19f, Tunic, FindBone("chest"));
    AddCapsule(Build, 0.0f, 0.0f, Y("head") - 0.03f, Y("head") + 0.25f, 0.12f, Skin, FindBone("head"));
    for (const char* Side : {"_l", "_r"})
    {
        // Adds the side's suffix, so one loop body serves both sides; the inner Y below hides the
        // outer one and takes names without a suffix.
        auto Bone = [&](const char* Name) { return FindBone((std::string(Name) + Side).c_str()); };
        const float ArmX = At[Bone("upperarm")][0];
        const float LegX = At[Bone("thigh")][0];
        auto Y = [&](const char* Name) { return At[Bone(Name)][1]; };
        AddCapsule(Build, ArmX, 0.0f, Y("lowerarm") - 0.02f, Y("upperarm") + 0.04f, 0.065f, Tunic, Bone("upperarm"));
        AddCapsule(Build, ArmX, 0.0f, Y("hand") - 0.02f, Y("lowerarm") + 0.02f, 0.055f, Skin, Bone("lowerarm"));
        // The height of 0.10 is twice the radius, so the two caps share a centre and the hand is a
        // ball.
        AddCapsule(Build, ArmX, 0.0f, At[Bone("hand")][1] - 0.10f, At[Bone("hand")][1], 0.05f, Skin, Bone("hand"));
        AddCapsule(Build, LegX, 0.0f, At[Bone("calf")][1] - 0.02f, At[Bone("thigh")][1] + 0.05f, 0.085f, Trousers, Bone("thigh"));
        AddCapsule(Build, LegX, 0.0f, At[Bone("foot")][1] - 0.02f, At[Bone("calf")][1] + 0.02f, 0.07f, Trousers, Bone("calf"));
        const float FootY = At[Bone("foot")][1];
        // The sole is fixed at Y = 0 and not measured from the ankle. The box reaches further
        // towards +Z, which makes the toes.
        AddBox(Build, {LegX - 0.06f, 0.0f, -0.07f}, {LegX + 0.06f, FootY + 0.04f, 0.20f}, Boots, Bone("foot"));
    }
    return Geometry;
}
} // namespace VNBody
