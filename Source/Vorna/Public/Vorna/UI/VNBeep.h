// The heads-up display's beep: a sine tone made in code (16-bit mono at
// 22,050 Hz, faded in and out over 10 ms, peak 12000) and played as a 2D
// user-interface sound. Each beep is a new wave; the audio output keeps it
// until it has played. Silent without a sound device.
#pragma once
#include "Audio/SoundWaveProcedural.h"

#include "Core/CoreTypes.h"

#include <memory>
#include <vector>

namespace Vorna::Beep
{
inline constexpr int32 SampleRate = 22050;
inline constexpr float Peak = 12000.0f;
// Samples over which the tone rises and falls (10 ms).
inline constexpr float FadeSamples = 220.5f;

// round(Seconds x 22050) samples, at least 1 (and at most the longest sound kept).
std::vector<int16> MakeSamples(float Frequency, float Seconds);
std::shared_ptr<FSoundWaveProcedural> MakeWave(float Frequency, float Seconds);
} // namespace Vorna::Beep

// Plays the tone at Frequency Hz for Seconds at Volume (clamped to 0..1).
void PlayBeep(float Frequency, float Seconds, float Volume);
