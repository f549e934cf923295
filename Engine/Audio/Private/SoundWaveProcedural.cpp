/*
 * Turns little-endian byte pairs into 16-bit samples appended to a sound, up to its length limit.
 */
#include "Audio/SoundWaveProcedural.h"

#include <algorithm>

void FSoundWaveProcedural::QueueAudio(const uint8* Bytes, size_t NumBytes)
{
    if (!Bytes)
    {
        return;
    }
    const size_t Channels = static_cast<size_t>(std::max(NumChannels, 1));
    // The inner min keeps this unsigned subtraction from wrapping when Samples already exceeds the
    // limit.
    const size_t Room = MaxFrames * Channels - std::min(Samples.size(), MaxFrames * Channels);
    const size_t Count = std::min(NumBytes / 2, Room);
    Samples.reserve(Samples.size() + Count);
    for (size_t I = 0; I < Count; ++I)
    {
        const uint16 Bits = static_cast<uint16>(Bytes[2 * I] | (Bytes[2 * I + 1] << 8));
        Samples.push_back(static_cast<int16>(Bits));
    }
}
