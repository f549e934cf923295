#include "BodyList.h"

namespace VNBody
{
namespace
{
// The rig's capsule radius at scale 1, matching the player's.
constexpr float RigRadius = 0.45f;

struct FCreatureBody
{
    const char* Kind;
    EStrike Strike;
    float Height;     // the kind's capsule, m
    float Radius;     // m
    float ModelScale; // the kind's
    FColour Colour;   // the kind's
};

const std::vector<FCreatureBody> CreatureBodies = {
    {"Husk", EStrike::Swing, 1.8f, 0.45f, 1.0f, {0.55f, 0.5f, 0.45f, 1.0f}},
    {"Stalker", EStrike::Lunge, 1.2f, 0.5f, 1.0f, {0.3f, 0.35f, 0.6f, 1.0f}},
    {"Clutcher", EStrike::Grab, 2.0f, 0.55f, 1.0f, {0.35f, 0.55f, 0.3f, 1.0f}},
    {"Hurler", EStrike::Throw, 2.2f, 0.6f, 1.0f, {0.6f, 0.45f, 0.25f, 1.0f}},
    {"Wisp", EStrike::Cast, 1.4f, 0.4f, 1.0f, {0.55f, 0.3f, 0.7f, 1.0f}},
    {"Brute", EStrike::Swing, 3.6f, 1.2f, 1.6f, {0.45f, 0.2f, 0.15f, 1.0f}},
};

FColour Shade(const FColour& Colour, float Factor)
{
    return {Colour[0] * Factor, Colour[1] * Factor, Colour[2] * Factor, 1.0f};
}

// The kind's colour on the torso and arms, a darker shade below, a pale hide.
FPalette CreaturePalette(const FColour& Colour)
{
    const FColour Hide = {0.5f * Colour[0] + 0.35f, 0.5f * Colour[1] + 0.3f, 0.5f * Colour[2] + 0.28f, 1.0f};
    return {Hide, Colour, Shade(Colour, 0.55f), Shade(Colour, 0.25f)};
}
} // namespace

std::vector<FShippedBody> ShippedBodies()
{
    std::vector<FShippedBody> Bodies;
    Bodies.push_back({"Characters/VornaBody.gltf", FBodyStyle{1.0f, 1.0f, PlayerPalette()}, BuildClips()});
    for (const FCreatureBody& Creature : CreatureBodies)
    {
        const FBodyStyle Style{Creature.Height / (RigHeight * Creature.ModelScale),
                               Creature.Radius / (RigRadius * Creature.ModelScale), CreaturePalette(Creature.Colour)};
        Bodies.push_back({std::string("Creatures/") + Creature.Kind + ".gltf", Style, BuildCreatureClips(Creature.Strike)});
    }
    return Bodies;
}
} // namespace VNBody
