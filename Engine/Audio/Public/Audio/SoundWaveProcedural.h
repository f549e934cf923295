// FSoundWaveProcedural: a sound made in code, played once (never looped):
// signed 16-bit little-endian samples at a sample rate, one channel or two
// interleaved. Whoever makes one fills it and hands it to the audio output,
// which shares it until it has played; it is not changed after that.
#pragma once
#include "Core/CoreTypes.h"

#include <cstddef>
#include <vector>

struct FSoundWaveProcedural
{
    // Longest sound kept, in samples per channel (a minute at 48 kHz): queued audio is bounded.
    static constexpr size_t MaxFrames = 48000 * 60;

    int32 SampleRate = 22050;
    int32 NumChannels = 1;
    float Duration = 0.0f;
    std::vector<int16> Samples;

    void SetSampleRate(int32 Rate) { SampleRate = Rate; }
    // Appends little-endian 16-bit samples; an odd last byte and anything past MaxFrames are dropped.
    void QueueAudio(const uint8* Bytes, size_t NumBytes);
    size_t NumFrames() const { return NumChannels > 0 ? Samples.size() / static_cast<size_t>(NumChannels) : 0; }
};
