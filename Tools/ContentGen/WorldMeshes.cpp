#include "WorldMeshes.h"

#include "MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace VNWorld
{
namespace
{
const FRgb Plaster = {0.62f, 0.55f, 0.44f};
const FRgb Timber = {0.20f, 0.12f, 0.06f};
const FRgb Footing = {0.33f, 0.32f, 0.31f};
const FRgb Door = {0.27f, 0.15f, 0.07f};
const FRgb Glass = {0.07f, 0.11f, 0.19f};
const FRgb Tile = {0.42f, 0.12f, 0.07f};
const FRgb TileDark = {0.34f, 0.09f, 0.05f};
const FRgb Stone = {0.47f, 0.46f, 0.44f};
const FRgb StoneDark = {0.40f, 0.39f, 0.38f};
const FRgb Slit = {0.04f, 0.04f, 0.05f};
const FRgb Rock = {0.43f, 0.42f, 0.40f};
const FRgb Moss = {0.17f, 0.26f, 0.08f};
const FRgb Bark = {0.24f, 0.15f, 0.08f};
const FRgb Needles = {0.05f, 0.19f, 0.07f};
const FRgb Leaves = {0.12f, 0.27f, 0.07f};
const FRgb Thatch = {0.36f, 0.27f, 0.14f};
const FRgb Arch = {0.55f, 0.53f, 0.50f};
const FRgb ArchDark = {0.44f, 0.43f, 0.41f};

FRgb Mix(const FRgb& A, const FRgb& B, float T)
{
    return {A[0] + (B[0] - A[0]) * T, A[1] + (B[1] - A[1]) * T, A[2] + (B[2] - A[2]) * T};
}

const FVec Origin = {0.0f, 0.0f, 0.0f};

// Walls of plaster in timber framing on a stone footing, a door and windows in front (+X),
// windows on the sides and the back; the 100 cm cube the map stretches to the house.
std::string House()
{
    FMeshBuilder M;
    M.Box({-48, -48, -40}, {48, 48, 50}, Plaster, false);
    M.Box({-50, -50, -50}, {50, 50, -40}, Footing);
    for (float X : {-50.0f, 46.0f})
    {
        for (float Y : {-50.0f, 46.0f})
        {
            M.Box({X, Y, -40}, {X + 4, Y + 4, 50}, Timber);
        }
    }
    M.Box({48, -48, 44}, {50, 48, 50}, Timber);
    M.Box({-50, -48, 44}, {-48, 48, 50}, Timber);
    M.Box({-48, 48, 44}, {48, 50, 50}, Timber);
    M.Box({-48, -50, 44}, {48, -48, 50}, Timber);
    M.Box({48, -9, -40}, {50, 9, 18}, Timber);
    M.Box({48.5f, -7, -40}, {50, 7, 15}, Door);
    for (float Y : {-30.0f, 30.0f})
    {
        M.Box({48, Y - 9, -2}, {50, Y + 9, 26}, Timber);
        M.Box({48.5f, Y - 7, 0}, {50, Y + 7, 24}, Glass);
    }
    for (float X : {-25.0f, 20.0f})
    {
        for (float Side : {-1.0f, 1.0f})
        {
            const float Face = Side * 48.0f;
            M.Box({X - 9, std::min(Face, Face + Side * 2), -2}, {X + 9, std::max(Face, Face + Side * 2), 26}, Timber);
            M.Box({X - 7, std::min(Face, Face + Side * 2.5f), 0}, {X + 7, std::max(Face, Face + Side * 2.5f), 24}, Glass);
        }
    }
    M.Box({-50, -9, -2}, {-48, 9, 26}, Timber);
    M.Box({-50, -7, 0}, {-48.5f, 7, 24}, Glass);
    return ModelText(M.ToModel("House", FCollision{}));
}

// A gabled roof of tile courses, its ridge along X: eaves at the cube's foot, the ridge at its top.
std::string Roof()
{
    FMeshBuilder M;
    constexpr int Courses = 6;
    const FVec Inside = {0.0f, 0.0f, -60.0f};
    for (float Side : {-1.0f, 1.0f})
    {
        for (int Course = 0; Course < Courses; ++Course)
        {
            const float T0 = static_cast<float>(Course) / Courses;
            const float T1 = static_cast<float>(Course + 1) / Courses;
            const float Y0 = Side * 50.0f * (1.0f - T0);
            const float Y1 = Side * 50.0f * (1.0f - T1);
            const float Z0 = -50.0f + 100.0f * T0;
            const float Z1 = -50.0f + 100.0f * T1;
            M.Quad({-50, Y0, Z0}, {50, Y0, Z0}, {50, Y1, Z1}, {-50, Y1, Z1}, Course % 2 == 0 ? Tile : TileDark, Inside);
        }
    }
    for (float X : {-47.0f, 47.0f})
    {
        M.Triangle({X, -46, -46}, {X, 46, -46}, {X, 0, 46}, Plaster, {0, 0, -46});
        M.Box({X - 1.5f, -3, -46}, {X + 1.5f, 3, 46}, Timber);
    }
    M.Box({-50, -3, 46}, {50, 3, 50}, TileDark);
    return ModelText(M.ToModel("Roof", FCollision{}));
}

// A square stone tower in courses with arrow slits, a door at its foot (+X) and a crenellated top.
std::string Tower()
{
    FMeshBuilder M;
    constexpr int Courses = 12;
    for (int Course = 0; Course < Courses; ++Course)
    {
        const float Z0 = -50.0f + 86.0f * static_cast<float>(Course) / Courses;
        const float Z1 = -50.0f + 86.0f * static_cast<float>(Course + 1) / Courses;
        M.Box({-40, -40, Z0}, {40, 40, Z1}, Course % 2 == 0 ? Stone : StoneDark, Course == 0);
    }
    M.Box({-44, -44, 36}, {44, 44, 41}, StoneDark);
    for (int Side = 0; Side < 4; ++Side)
    {
        for (int Merlon = 0; Merlon < 3; ++Merlon)
        {
            const float A = -44.0f + 34.0f * static_cast<float>(Merlon);
            const FVec Min = Side == 0 ? FVec{40, A, 41} : Side == 1 ? FVec{-44, A, 41} : Side == 2 ? FVec{A, 40, 41} : FVec{A, -44, 41};
            const FVec Max = Side == 0   ? FVec{44, A + 20, 50}
                             : Side == 1 ? FVec{-40, A + 20, 50}
                             : Side == 2 ? FVec{A + 20, 44, 50}
                                         : FVec{A + 20, -40, 50};
            M.Box(Min, Max, Stone);
        }
    }
    for (float Z : {-10.0f, 14.0f})
    {
        M.Box({40, -2, Z}, {41, 2, Z + 8}, Slit);
        M.Box({-41, -2, Z}, {-40, 2, Z + 8}, Slit);
        M.Box({-2, 40, Z + 4}, {2, 41, Z + 12}, Slit);
        M.Box({-2, -41, Z + 4}, {2, -40, Z + 12}, Slit);
    }
    M.Box({40, -9, -50}, {41.5f, 9, -37}, Timber);
    M.Box({40.5f, -7, -50}, {42, 7, -38}, Door);
    return ModelText(M.ToModel("Tower", FCollision{}));
}

// Cut as coarsely as an oak's crown: the map strews many of them, and few are seen near.
std::string Boulder()
{
    FMeshBuilder M;
    M.Rock(Origin, {50, 50, 50}, 11u, Rock, Moss, 2);
    return ModelText(M.ToModel("Boulder", FCollision{}));
}

// Ten metres tall about its middle: a trunk and three cones of needles.
std::string Pine()
{
    FMeshBuilder M;
    M.Cylinder({0, 0, -500}, 26, 16, 380, 8, Bark);
    M.Cylinder({0, 0, -300}, 270, 0, 380, 10, Needles);
    M.Cylinder({0, 0, -80}, 210, 0, 340, 10, Mix(Needles, Leaves, 0.25f));
    M.Cylinder({0, 0, 140}, 150, 0, 350, 9, Mix(Needles, Leaves, 0.5f));
    FCollision Trunk{"cylinder", {0, 0, 0}, 26.0f, 500.0f};
    return ModelText(M.ToModel("Pine", Trunk));
}

// Ten metres tall about its middle: a stout trunk under a lumpy crown, cut coarser than a
// boulder (the villages stand many oaks, and every face is drawn for each of them).
std::string Oak()
{
    FMeshBuilder M;
    M.Cylinder({0, 0, -500}, 34, 24, 520, 8, Bark);
    M.Rock({0, 0, 170}, {330, 330, 300}, 23u, Leaves, Mix(Leaves, Moss, 0.5f), 2);
    M.Rock({140, 90, 60}, {200, 180, 170}, 29u, Mix(Leaves, Needles, 0.3f), Leaves, 2);
    M.Rock({-120, -110, 80}, {190, 200, 170}, 31u, Mix(Leaves, Needles, 0.2f), Leaves, 2);
    FCollision Trunk{"cylinder", {0, 0, 0}, 34.0f, 500.0f};
    return ModelText(M.ToModel("Oak", Trunk));
}

// A flat oval of water filling the square: deep blue in the middle, lighter toward the shore.
std::string Water()
{
    FMeshBuilder M;
    const FRgb Deep = {0.02f, 0.07f, 0.16f};
    const FRgb Shallow = {0.05f, 0.20f, 0.27f};
    constexpr int Sides = 48;
    constexpr float Turn = 6.28318530718f;
    const float Rings[] = {0.0f, 0.55f, 0.85f, 1.0f};
    const FVec Below = {0, 0, -10};
    for (int Ring = 0; Ring + 1 < 4; ++Ring)
    {
        for (int Side = 0; Side < Sides; ++Side)
        {
            const float A0 = Turn * static_cast<float>(Side) / Sides;
            const float A1 = Turn * static_cast<float>(Side + 1) / Sides;
            auto At = [&](float R, float A) { return FVec{50.0f * R * std::cos(A), 50.0f * R * std::sin(A), 0.0f}; };
            const FRgb Colour = Mix(Deep, Shallow, Rings[Ring + 1] * Rings[Ring + 1]);
            if (Ring == 0)
            {
                M.Triangle(At(0.0f, 0.0f), At(Rings[1], A0), At(Rings[1], A1), Deep, Below);
            }
            else
            {
                M.Quad(At(Rings[Ring], A0), At(Rings[Ring + 1], A0), At(Rings[Ring + 1], A1), At(Rings[Ring], A1), Colour, Below);
            }
        }
    }
    FCollision Flat;
    return ModelText(M.ToModel("Water", Flat));
}

// The map's places, in world centimetres, that the ground's paint follows.
struct FPlace
{
    float X;
    float Y;
};
const FPlace Stonegate = {-80000, -10000};
const FPlace OldMill = {-60000, -25000};
const FPlace RidgeWatch = {-25000, -25000};
const FPlace Brackenford = {0, 30000};
const FPlace Harbour = {-5000, -48000};
const FPlace Village = {15000, 25000};
const FPlace RampFoot = {20000, 45000};

float DistanceToSegment(float X, float Y, const FPlace& A, const FPlace& B)
{
    const float DX = B.X - A.X;
    const float DY = B.Y - A.Y;
    const float T = std::clamp(((X - A.X) * DX + (Y - A.Y) * DY) / (DX * DX + DY * DY), 0.0f, 1.0f);
    const float PX = A.X + DX * T - X;
    const float PY = A.Y + DY * T - Y;
    return std::sqrt(PX * PX + PY * PY);
}

// Grass in patches of meadow and darker grass, at a world place in centimetres.
FRgb GrassPaint(float X, float Y)
{
    const FRgb Grass = {0.16f, 0.30f, 0.09f};
    const FRgb Meadow = {0.22f, 0.33f, 0.10f};
    const FRgb DarkGrass = {0.11f, 0.23f, 0.07f};
    const FRgb Paint = Mix(Grass, Meadow, Noise2(X / 18000.0f, Y / 18000.0f, 3u));
    return Mix(Paint, DarkGrass, std::clamp(Noise2(X / 5000.0f, Y / 5000.0f, 5u) * 1.6f - 0.6f, 0.0f, 1.0f));
}

// Grass in patches, worn paths between the places, sand round the lake and scree under the ridge.
FRgb GroundPaint(float U, float V)
{
    const float X = -100000.0f + 200000.0f * U;
    const float Y = -80000.0f + 160000.0f * V;
    const FRgb Path = {0.33f, 0.25f, 0.14f};
    const FRgb Sand = {0.50f, 0.44f, 0.30f};
    const FRgb Scree = {0.36f, 0.34f, 0.30f};
    FRgb Paint = GrassPaint(X, Y);
    // The start and the smithies beside Stonegate stand on grass: the paths leave from the gateway.
    const std::pair<FPlace, FPlace> Paths[] = {{Stonegate, OldMill},   {OldMill, RidgeWatch}, {Stonegate, Brackenford},
                                               {Brackenford, Village}, {Brackenford, Harbour}, {Village, RampFoot}};
    float Nearest = 1e9f;
    for (const auto& [From, To] : Paths)
    {
        Nearest = std::min(Nearest, DistanceToSegment(X, Y, From, To));
    }
    const float Wobble = 400.0f * Noise2(X / 3000.0f, Y / 3000.0f, 7u);
    Paint = Mix(Paint, Path, std::clamp((1300.0f + Wobble - Nearest) / 600.0f, 0.0f, 1.0f));
    const float LakeX = (X + 5000.0f) / 7500.0f;
    const float LakeY = (Y + 30000.0f) / 5000.0f;
    const float Lake = std::sqrt(LakeX * LakeX + LakeY * LakeY);
    Paint = Mix(Paint, Sand, std::clamp((1.35f - Lake) / 0.2f, 0.0f, 1.0f));
    const float Ridge = std::abs(X + 40000.0f) - 1000.0f;
    if (Y > -80000.0f && Y < 10000.0f)
    {
        Paint = Mix(Paint, Scree, std::clamp((2500.0f - Ridge) / 1500.0f, 0.0f, 1.0f) * 0.8f);
    }
    return Paint;
}

// The ground slab: its painted top as a grid, plain earth on its sides and underneath.
std::string Ground()
{
    FMeshBuilder M;
    M.Grid(-50, -50, 50, 50, 50, 120, 96, GroundPaint);
    const FRgb Earth = {0.20f, 0.15f, 0.09f};
    auto P = [](float X, float Y, float Z) { return FVec{X, Y, Z}; };
    M.Quad(P(-50, -50, -50), P(50, -50, -50), P(50, 50, -50), P(-50, 50, -50), Earth, Origin);
    M.Quad(P(-50, -50, -50), P(50, -50, -50), P(50, -50, 50), P(-50, -50, 50), Earth, Origin);
    M.Quad(P(-50, 50, -50), P(50, 50, -50), P(50, 50, 50), P(-50, 50, 50), Earth, Origin);
    M.Quad(P(-50, -50, -50), P(-50, 50, -50), P(-50, 50, 50), P(-50, -50, 50), Earth, Origin);
    M.Quad(P(50, -50, -50), P(50, 50, -50), P(50, 50, 50), P(50, -50, 50), Earth, Origin);
    return ModelText(M.ToModel("Ground", FCollision{}));
}

// A rocky ridge along Y, drawn into the 100 cm cube the map stretches to a long cliff: a
// scree plinth over the whole footprint (so the box it collides as has no gap where a
// player walks), broken rock faces up to a jagged crest that falls away toward both ends.
std::string Ridge()
{
    FMeshBuilder M;
    constexpr int Stations = 100;
    const FRgb Scree = {0.36f, 0.34f, 0.30f};
    const FRgb Crest = {0.50f, 0.49f, 0.46f};
    const FRgb RockDark = {0.24f, 0.23f, 0.22f};
    const FRgb RockWarm = {0.44f, 0.37f, 0.29f};
    // The profile across at one station, from the -X foot over the crest to the +X foot.
    auto Profile = [](int Station, std::array<FVec, 8>& Out) {
        const float Y = -50.0f + 100.0f * static_cast<float>(Station) / Stations;
        const float S = static_cast<float>(Station);
        const float Ends = std::clamp((50.0f - std::abs(Y)) / 12.0f, 0.0f, 1.0f);
        const float Rough = 0.65f * Noise2(S / 9.0f, 0.5f, 41u) + 0.35f * Hash01(Station, 3, 43u);
        const float Top = -30.0f + (45.0f + 35.0f * Rough) * (0.35f + 0.65f * Ends);
        const float Lean = 14.0f * (Noise2(S / 14.0f, 2.5f, 47u) - 0.5f);
        const float Shoulder = -34.0f + (Top + 34.0f) * (0.45f + 0.2f * Hash01(Station, 5, 53u));
        Out = {FVec{-50.0f, Y, -50.0f},
               FVec{-50.0f, Y, -36.0f + 6.0f * Hash01(Station, 13, 83u)},
               FVec{-30.0f - 8.0f * Hash01(Station, 7, 59u), Y, Shoulder},
               FVec{Lean - 7.0f, Y, Top},
               FVec{Lean + 6.0f, Y, Top - 6.0f * Hash01(Station, 9, 61u)},
               FVec{30.0f + 8.0f * Hash01(Station, 11, 67u), Y, Shoulder - 4.0f},
               FVec{50.0f, Y, -36.0f + 6.0f * Hash01(Station, 17, 89u)},
               FVec{50.0f, Y, -50.0f}};
    };
    std::array<FVec, 8> Near;
    std::array<FVec, 8> Far;
    Profile(0, Near);
    for (int Station = 0; Station < Stations; ++Station)
    {
        Profile(Station + 1, Far);
        const FVec Inside = {0.0f, (Near[0][1] + Far[0][1]) * 0.5f, -50.0f};
        for (int Face = 0; Face + 1 < 8; ++Face)
        {
            const float Shade = Hash01(Station, Face, 71u);
            const float Tint = Hash01(Station, Face, 97u);
            const FRgb Bare = Mix(Mix(RockDark, Rock, Shade), RockWarm, 0.6f * Tint);
            const FRgb Colour = Face == 0 || Face == 6 ? Mix(Scree, RockDark, 0.5f * Shade)
                                : Face == 3       ? Mix(Crest, Moss, 0.2f + 0.5f * Shade)
                                : Tint > 0.8f     ? Mix(Bare, Moss, 0.5f)
                                                  : Bare;
            M.Quad(Near[Face], Far[Face], Far[Face + 1], Near[Face + 1], Colour, Inside);
        }
        Near = Far;
    }
    // The ends, fanned from the middle of their foot.
    for (int End : {0, Stations})
    {
        std::array<FVec, 8> Cap;
        Profile(End, Cap);
        const FVec Foot = {0.0f, Cap[0][1], -50.0f};
        const FVec Inside = {0.0f, End == 0 ? -45.0f : 45.0f, -45.0f};
        for (int Face = 0; Face + 1 < 8; ++Face)
        {
            M.Triangle(Foot, Cap[Face], Cap[Face + 1], Mix(Rock, Scree, 0.5f), Inside);
        }
    }
    return ModelText(M.ToModel("Ridge", FCollision{}));
}

// The land beyond the ground slab, out to where the fog hides everything (3 km west and east,
// 2.5 km north and south of the middle): the same grass, in world centimetres about the map's
// middle (the map sets it 50 cm down, as the slab), round a hole the slab fills. Its lines meet the slab's grid along the seam and widen
// outwards; it collides as one slab under its whole top, so a walker at the edge walks on.
std::string GroundBeyond()
{
    FMeshBuilder M;
    auto Lines = [](float Inner, int Cells, float Outer) {
        std::vector<float> Out;
        const float Step = 2.0f * Inner / static_cast<float>(Cells);
        std::vector<float> Far;
        for (float Gap = Step, At = Inner + Step; At < Outer; Gap *= 1.6f, At += Gap)
        {
            Far.push_back(At);
        }
        Out.push_back(-Outer);
        for (auto It = Far.rbegin(); It != Far.rend(); ++It)
        {
            Out.push_back(-*It);
        }
        for (int Cell = 0; Cell <= Cells; ++Cell)
        {
            Out.push_back(-Inner + Step * static_cast<float>(Cell));
        }
        Out.insert(Out.end(), Far.begin(), Far.end());
        Out.push_back(Outer);
        return Out;
    };
    M.GridOnLines(Lines(100000.0f, 120, 300000.0f), Lines(80000.0f, 96, 250000.0f), 50.0f, {-100000.0f, -80000.0f}, {100000.0f, 80000.0f},
                  GrassPaint);
    FCollision Slab;
    Slab.HalfExtent = {300000.0f, 250000.0f, 50.0f};
    return ModelText(M.ToModel("GroundBeyond", Slab));
}

// The plateau's top in world centimetres (the map stretches the cube to 400 m by 300 m about
// (500 m, 500 m)): grass in patches, and the worn path from the ramp's head to Far Beacon.
FRgb PlateauPaint(float U, float V)
{
    const float X = 30000.0f + 40000.0f * U;
    const float Y = 35000.0f + 30000.0f * V;
    const FRgb Grass = {0.18f, 0.30f, 0.09f};
    const FRgb Heath = {0.26f, 0.30f, 0.12f};
    const FRgb Path = {0.33f, 0.25f, 0.14f};
    FRgb Paint = Mix(Grass, Heath, Noise2(X / 9000.0f, Y / 9000.0f, 13u));
    Paint = Mix(Paint, Moss, std::clamp(Noise2(X / 3000.0f, Y / 3000.0f, 17u) * 1.6f - 0.7f, 0.0f, 1.0f));
    const float Wobble = 300.0f * Noise2(X / 2500.0f, Y / 2500.0f, 19u);
    const float Nearest = DistanceToSegment(X, Y, FPlace{30000, 45000}, FPlace{61500, 50000});
    return Mix(Paint, Path, std::clamp((1000.0f + Wobble - Nearest) / 500.0f, 0.0f, 1.0f));
}

// A flat-topped rock table in the 100 cm cube it collides as: the painted top, and cliffs of
// rock in strata on its four sides, grass lipping over the top course and scree at the foot.
std::string Plateau()
{
    FMeshBuilder M;
    M.Grid(-50, -50, 50, 50, 50, 40, 30, PlateauPaint);
    constexpr int Courses = 8;
    const FRgb Sand = {0.46f, 0.40f, 0.31f};
    const FRgb Scree = {0.36f, 0.34f, 0.30f};
    struct FSide
    {
        FVec From;
        FVec To;
        int Columns;
    };
    const FSide Sides[] = {{{-50, -50, 0}, {-50, 50, 0}, 30}, {{50, -50, 0}, {50, 50, 0}, 30},
                           {{-50, -50, 0}, {50, -50, 0}, 40}, {{-50, 50, 0}, {50, 50, 0}, 40}};
    int SideIndex = 0;
    for (const FSide& Side : Sides)
    {
        for (int Column = 0; Column < Side.Columns; ++Column)
        {
            auto Along = [&](int C, float Z) {
                const float T = static_cast<float>(C) / static_cast<float>(Side.Columns);
                return FVec{Side.From[0] + (Side.To[0] - Side.From[0]) * T, Side.From[1] + (Side.To[1] - Side.From[1]) * T, Z};
            };
            for (int Course = 0; Course < Courses; ++Course)
            {
                const float Z0 = -50.0f + 100.0f * static_cast<float>(Course) / Courses;
                const float Z1 = -50.0f + 100.0f * static_cast<float>(Course + 1) / Courses;
                const float Stratum = Hash01(Course, SideIndex / 2, 73u);
                const float Grain = Noise2(static_cast<float>(Column) / 3.0f, static_cast<float>(Course) * 0.7f, 79u + static_cast<uint32_t>(SideIndex));
                FRgb Colour = Mix(Mix(Rock, Sand, Stratum * 0.6f), StoneDark, Grain * 0.7f);
                Colour = Course == 0 ? Mix(Colour, Scree, 0.6f) : Course == Courses - 1 ? Mix(Colour, Moss, 0.55f + 0.3f * Grain) : Colour;
                M.Quad(Along(Column, Z0), Along(Column + 1, Z0), Along(Column + 1, Z1), Along(Column, Z1), Colour, Origin);
            }
        }
        ++SideIndex;
    }
    return ModelText(M.ToModel("Plateau", FCollision{}));
}

// A smithy's open shed in the smithy's own frame: a thatched lean-to on posts over the
// stations (they stand along Y from -500 to 500, worked from -X), a back wall behind them.
std::string SmithyShed()
{
    FMeshBuilder M;
    for (float Y : {-680.0f, -230.0f, 230.0f, 680.0f})
    {
        M.Box({-262, Y - 12, 0}, {-238, Y + 12, 330}, Timber);
        M.Box({168, Y - 12, 0}, {192, Y + 12, 400}, Timber);
    }
    M.Box({180, -700, 0}, {200, 700, 380}, Plaster, false);
    M.Box({176, -704, 0}, {205, 704, 40}, Footing);
    M.Box({-262, -700, 320}, {-238, 700, 340}, Timber);
    M.Box({168, -700, 392}, {192, 700, 410}, Timber);
    constexpr int Courses = 5;
    for (int Course = 0; Course < Courses; ++Course)
    {
        const float T0 = static_cast<float>(Course) / Courses;
        const float T1 = static_cast<float>(Course + 1) / Courses;
        const float X0 = -320.0f + 540.0f * T0;
        const float X1 = -320.0f + 540.0f * T1;
        const float Z0 = 325.0f + 100.0f * T0;
        const float Z1 = 325.0f + 100.0f * T1;
        M.Quad({X0, -740, Z0}, {X1, -740, Z1}, {X1, 740, Z1}, {X0, 740, Z0}, Course % 2 == 0 ? Thatch : Mix(Thatch, Timber, 0.2f),
               {0, 0, 0});
    }
    return ModelText(M.ToModel("SmithyShed", FCollision{"none"}));
}

// A gateway's stone arch in the gateway's frame, round its own pillars (60 cm square at
// Y = +-220, 5 m tall) and beam (5.2 m at 5 to 5.6 m): stepped footings, banded piers,
// capitals and a pediment under the name.
std::string GatewayArch()
{
    FMeshBuilder M;
    for (float Side : {-1.0f, 1.0f})
    {
        const float Y = Side * 220.0f;
        M.Box({-70, Y - 70, 0}, {70, Y + 70, 30}, ArchDark);
        M.Box({-55, Y - 55, 30}, {55, Y + 55, 60}, Arch);
        for (int Band = 0; Band < 6; ++Band)
        {
            const float Z0 = 60.0f + 72.0f * static_cast<float>(Band);
            M.Box({-42, Y - 42, Z0}, {42, Y + 42, Z0 + 72}, Band % 2 == 0 ? Arch : ArchDark, false);
        }
        M.Box({-52, Y - 52, 492}, {52, Y + 52, 505}, ArchDark);
    }
    M.Box({-44, -290, 495}, {44, 290, 570}, Arch);
    M.Box({-50, -300, 570}, {50, 300, 580}, ArchDark);
    M.Box({-30, -30, 580}, {30, 30, 600}, ArchDark);
    M.Triangle({-44, -250, 580}, {-44, 250, 580}, {-44, 0, 610}, Arch, {0, 0, 590});
    M.Triangle({44, -250, 580}, {44, 250, 580}, {44, 0, 610}, Arch, {0, 0, 590});
    M.Quad({-44, -250, 580}, {44, -250, 580}, {44, 0, 610}, {-44, 0, 610}, ArchDark, {0, 0, 500});
    M.Quad({-44, 250, 580}, {44, 250, 580}, {44, 0, 610}, {-44, 0, 610}, ArchDark, {0, 0, 500});
    return ModelText(M.ToModel("GatewayArch", FCollision{"none"}));
}
} // namespace

std::vector<FShippedMesh> ShippedMeshes()
{
    const std::pair<const char*, std::function<std::string()>> Makers[] = {
        {"House", House},   {"Roof", Roof},   {"Tower", Tower},         {"Boulder", Boulder},          {"Pine", Pine},
        {"Oak", Oak},       {"Water", Water}, {"Ground", Ground},       {"SmithyShed", SmithyShed}, {"GatewayArch", GatewayArch}, {"Ridge", Ridge}, {"Plateau", Plateau}, {"GroundBeyond", GroundBeyond},
    };
    std::vector<FShippedMesh> Out;
    for (const auto& [Name, Make] : Makers)
    {
        Out.push_back({std::string("World/SM_") + Name + ".gltf", Make()});
    }
    return Out;
}
} // namespace VNWorld
