// How scene light becomes the picture: an exposure in EV100, then a filmic curve.
//   Light units: the renderer draws light in units where 1 shows as full white at the
//   reference exposure (ReferenceEV100): a white surface facing the engine's default 10 lux
//   sun is 0.8. Lux and candelas keep their physical ratio (a 100 cd lamp 2.2 m away gives
//   about the light of a 20 lux sun), so a place lit by its lamps takes a higher EV100 than
//   the default daylight.
//   EV100: a surface of luminance 2^EV100 * 12.5 / 100 cd/m2 shows as mid-grey (18%, sRGB 118);
//   each step up darkens the picture by a stop. The exposure bias (stops) brightens on top.
//   The usual exposure is the reference one (a grey card in the default sun meters about
//   the same); it does not adapt to the picture. A post-process volume's limits hold it
//   inside them (equal limits: a fixed EV100), blended in at the volume's edge.
//   Filmic curve: linear through the shadows and mid-tones, rolling off above ShoulderStart
//   toward white instead of clipping, so bright light keeps its shape. It takes a colour's
//   brightest channel and the others keep their share of it: a light keeps its hue as it
//   brightens instead of flattening into white.
#pragma once

struct FRenderScene;

namespace VNExposure
{
// The luminance of mid-grey at EV100 0, cd/m2 (the meter's 12.5 / 100).
constexpr float MidGreyLuminanceAtZero = 0.125f;
constexpr float MidGrey = 0.18f;
// Renderer light per cd/m2: 0.08 pi, so the default sun's 10 lux on white gives 0.8.
constexpr float UnitsPerNit = 0.251327412f;
// log2(1.44 / UnitsPerNit): the exposure at which renderer light shows as it is.
constexpr float ReferenceEV100 = 2.51853f;
// The range exposure limits are kept to.
constexpr float LeastEV100 = -10.0f;
constexpr float MostEV100 = 20.0f;
constexpr float ShoulderStart = 0.6f;

// How many stops the renderer's light is brightened by to draw at EV100 (negative: darkened).
float StopsFor(float EV100);
// The EV100 at which a surface of this luminance (cd/m2) shows as mid-grey.
float EV100ForLuminance(float Nits);
// The EV100 a scene is drawn at: the usual exposure inside the scene's limits, then its bias.
float FrameEV100(const FRenderScene& Scene);
// The curve on one value (a grey, or a colour's brightest channel).
float Filmic(float Linear);
float EncodeSRGB(float Linear);
} // namespace VNExposure
