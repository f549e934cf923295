// FSDLAudioOutput: the sound device through SDL2 audio, opened at the first
// sound (so a process that never plays one never touches the device). Sounds
// are mixed in the device's callback as voices, each at its own volume; at
// most MaxVoices play at once (a new one takes the oldest one's place). When
// the device cannot be opened, that is logged once and every sound is dropped.
#pragma once
#include "Audio/AudioOutput.h"

#include <SDL2/SDL.h>

#include <vector>

// One sound being played: where it has got to and how loud.
struct FAudioVoice
{
    std::shared_ptr<const FSoundWaveProcedural> Sound;
    float Volume = 1.0f;
    // Position in the sound's own frames (a sound at another rate steps faster or slower).
    double Position = 0.0;
};

namespace VNAudioMix
{
// Sums Frames device frames at DeviceRate of every voice into Out (mono, clamped to 16 bits),
// moves the voices on and drops those that have ended. Scratch is reused between calls.
void MixVoices(std::vector<FAudioVoice>& Voices, int32 DeviceRate, int16* Out, int32 Frames, std::vector<float>& Scratch);
} // namespace VNAudioMix

class FSDLAudioOutput : public IAudioOutput
{
public:
    static constexpr size_t MaxVoices = 16;
    static constexpr int32 DeviceRate = 22050;

    ~FSDLAudioOutput() override;
    void PlaySound2D(std::shared_ptr<const FSoundWaveProcedural> Sound, float Volume) override;

private:
    bool EnsureDevice();
    static void Callback(void* UserData, Uint8* Stream, int Length);

    SDL_AudioDeviceID Device = 0;
    bool bTried = false;
    bool bSubsystemStarted = false;
    std::vector<FAudioVoice> Voices;
    // The callback's sum, kept so the device thread does not allocate each time.
    std::vector<float> MixBuffer;
};
