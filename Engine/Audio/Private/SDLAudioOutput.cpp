/*
 * PlaySound2D, on the game thread, opens the device on first need and appends a voice; SDL's audio
 * thread then runs Callback, which has MixVoices sum the voices into the stream. Both threads use
 * Voices: PlaySound2D changes it under SDL's device lock, which SDL also holds while the callback
 * runs. MixVoices keeps no state of its own, so it can run without a device.
 */
#include "SDLAudioOutput.h"

#include "AudioLog.h"

#include <algorithm>
#include <cmath>

FSDLAudioOutput::~FSDLAudioOutput()
{
    // Closing the device ends the callback before Voices and MixBuffer are destroyed, so this must
    // come first.
    if (Device != 0)
    {
        SDL_CloseAudioDevice(Device);
    }
    if (bSubsystemStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool FSDLAudioOutput::EnsureDevice()
{
    if (bTried)
    {
        return Device != 0;
    }
    // Set before the attempt so that a failure is remembered too: later calls return false without
    // a retry or a second log line.
    bTried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        VN_LOG(LogAudio, Log, "No sound device (%s): sounds stay silent", SDL_GetError());
        return false;
    }
    bSubsystemStarted = true;
    SDL_AudioSpec Wanted{};
    Wanted.freq = DeviceRate;
    Wanted.format = AUDIO_S16SYS;
    Wanted.channels = 1;
    Wanted.samples = 512;
    Wanted.callback = &FSDLAudioOutput::Callback;
    Wanted.userdata = this;
    SDL_AudioSpec Got{};
    Device = SDL_OpenAudioDevice(nullptr, 0, &Wanted, &Got, 0);
    if (Device == 0)
    {
        VN_LOG(LogAudio, Log, "No sound device (%s): sounds stay silent", SDL_GetError());
        return false;
    }
    // SDL opens a device paused; the callback does not run until this.
    SDL_PauseAudioDevice(Device, 0);
    return true;
}

void FSDLAudioOutput::PlaySound2D(std::shared_ptr<const FSoundWaveProcedural> Sound, float Volume)
{
    // The device is tried last, so a null or malformed sound never opens it.
    if (!Sound || !VNAudio::IsPlayable(*Sound) || !EnsureDevice())
    {
        return;
    }
    SDL_LockAudioDevice(Device);
    if (Voices.size() >= MaxVoices)
    {
        Voices.erase(Voices.begin());
    }
    Voices.push_back(FAudioVoice{std::move(Sound), VNAudio::ClampVolume(Volume), 0.0});
    SDL_UnlockAudioDevice(Device);
}

void FSDLAudioOutput::Callback(void* UserData, Uint8* Stream, int Length)
{
    auto* Output = static_cast<FSDLAudioOutput*>(UserData);
    VNAudioMix::MixVoices(Output->Voices, DeviceRate, reinterpret_cast<int16*>(Stream),
                          Length / static_cast<int>(sizeof(int16)), Output->MixBuffer);
}

namespace VNAudioMix
{
void MixVoices(std::vector<FAudioVoice>& Voices, int32 DeviceRate, int16* Out, int32 Frames, std::vector<float>& Scratch)
{
    Scratch.assign(static_cast<size_t>(std::max(Frames, 0)), 0.0f);
    for (FAudioVoice& Voice : Voices)
    {
        const FSoundWaveProcedural& Sound = *Voice.Sound;
        const size_t Channels = static_cast<size_t>(Sound.NumChannels);
        // A 44100 Hz sound on the 22050 Hz device steps 2.0 frames for each output frame.
        const double Step = static_cast<double>(Sound.SampleRate) / DeviceRate;
        for (float& Value : Scratch)
        {
            const size_t Frame = static_cast<size_t>(Voice.Position);
            if (Frame >= Sound.NumFrames())
            {
                break;
            }
            float Mono = 0.0f;
            for (size_t Channel = 0; Channel < Channels; ++Channel)
            {
                Mono += Sound.Samples[Frame * Channels + Channel];
            }
            Value += Mono / static_cast<float>(Channels) * Voice.Volume;
            Voice.Position += Step;
        }
    }
    std::erase_if(Voices, [](const FAudioVoice& Voice) {
        return static_cast<size_t>(Voice.Position) >= Voice.Sound->NumFrames();
    });
    for (size_t I = 0; I < Scratch.size(); ++I)
    {
        // Clamping waits until all voices are summed, so a loud voice can still be offset by an
        // opposite one.
        Out[I] = static_cast<int16>(std::clamp(Scratch[I], -32768.0f, 32767.0f));
    }
}
} // namespace VNAudioMix
