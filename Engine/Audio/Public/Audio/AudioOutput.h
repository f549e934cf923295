// IAudioOutput: where the game's 2D user-interface sounds go. The process
// has one: the SDL output (the sound device), unless a test installs a
// recording output for as long as it lives. A sound plays once at a volume
// from 0 to 1; several sounds play at the same time, mixed.
// Without a sound device (a build machine, a server) sounds stay silent and
// nothing fails. Game thread only (the SDL device mixes on its own thread).
#pragma once
#include "Audio/SoundWaveProcedural.h"

#include <memory>

class IAudioOutput
{
public:
    virtual ~IAudioOutput() = default;
    // Volume is clamped to 0..1; an empty or malformed sound is dropped.
    virtual void PlaySound2D(std::shared_ptr<const FSoundWaveProcedural> Sound, float Volume) = 0;
};

namespace VNAudio
{
// The recording output while a test has one installed, else the SDL output.
IAudioOutput& GetOutput();
void PlaySound2D(std::shared_ptr<const FSoundWaveProcedural> Sound, float Volume);
// A sound's volume as outputs take it: clamped to 0..1, 0 when not a number.
float ClampVolume(float Volume);
// Whether an output can play Sound: rate 8000..192000 Hz, one or two channels, whole frames.
bool IsPlayable(const FSoundWaveProcedural& Sound);
} // namespace VNAudio
