/*
 * Makes a beep from a sine wave: 16-bit samples are computed, packed into bytes, queued on a new
 * procedural wave and played in 2D.
 */
#include "Vorna/UI/VNBeep.h"

#include "Audio/AudioOutput.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace Vorna::Beep
{
std::vector<int16> MakeSamples(float Frequency, float Seconds)
{
    // A NaN or infinite length counts as zero. The clamp then makes zero or negative lengths one
    // sample and cuts long ones at MaxFrames.
    const double Wanted = std::isfinite(Seconds) ? static_cast<double>(Seconds) * SampleRate : 0.0;
    const int64 Count = std::clamp<int64>(FMath::RoundToInt64(Wanted), 1, FSoundWaveProcedural::MaxFrames);
    std::vector<int16> Samples(static_cast<size_t>(Count));
    const double Step = static_cast<double>(Frequency) * FMath::TwoPi / SampleRate;
    for (int64 I = 0; I < Count; ++I)
    {
        // Rises over the first FadeSamples samples and falls over the last, as a hard edge would
        // click. A beep shorter than twice FadeSamples never reaches Peak.
        const double Fade = std::min(static_cast<double>(std::min(I, Count - I)) / FadeSamples, 1.0);
        Samples[static_cast<size_t>(I)] = static_cast<int16>(std::trunc(std::sin(Step * static_cast<double>(I)) * Fade * Peak));
    }
    return Samples;
}

std::shared_ptr<FSoundWaveProcedural> MakeWave(float Frequency, float Seconds)
{
    auto Wave = std::make_shared<FSoundWaveProcedural>();
    Wave->SetSampleRate(SampleRate);
    Wave->NumChannels = 1;
    Wave->Duration = Seconds;
    const std::vector<int16> Samples = MakeSamples(Frequency, Seconds);
    std::vector<uint8> Bytes;
    Bytes.reserve(Samples.size() * 2);
    for (const int16 Sample : Samples)
    {
        // Unsigned, so the shift drags in no sign bits. Low byte first: -2 is 0xFFFE and is queued
        // as FE, FF.
        const auto Bits = static_cast<uint16>(Sample);
        Bytes.push_back(static_cast<uint8>(Bits & 0xFF));
        Bytes.push_back(static_cast<uint8>(Bits >> 8));
    }
    Wave->QueueAudio(Bytes.data(), Bytes.size());
    return Wave;
}
} // namespace Vorna::Beep

void PlayBeep(float Frequency, float Seconds, float Volume)
{
    VNAudio::PlaySound2D(Vorna::Beep::MakeWave(Frequency, Seconds), Volume);
}
