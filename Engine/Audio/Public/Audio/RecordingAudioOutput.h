// FRecordingAudioOutput: keeps every sound played while it lives, with its
// volume and the monotonic clock's time of the call, instead of playing it.
// Constructing one installs it as the process's output; destroying it gives
// back the output before it. Tests only; game thread only.
#pragma once
#include "Audio/AudioOutput.h"

#include <vector>

struct FPlayedSound
{
    std::shared_ptr<const FSoundWaveProcedural> Sound;
    float Volume = 0.0f;
    double Seconds = 0.0;
};

class FRecordingAudioOutput : public IAudioOutput
{
public:
    FRecordingAudioOutput();
    ~FRecordingAudioOutput() override;
    FRecordingAudioOutput(const FRecordingAudioOutput&) = delete;
    FRecordingAudioOutput& operator=(const FRecordingAudioOutput&) = delete;

    void PlaySound2D(std::shared_ptr<const FSoundWaveProcedural> Sound, float Volume) override;
    const std::vector<FPlayedSound>& GetPlayed() const { return Played; }
    void Clear() { Played.clear(); }

    // The innermost live recording output, or null.
    static FRecordingAudioOutput* Current();

private:
    std::vector<FPlayedSound> Played;
    FRecordingAudioOutput* Previous = nullptr;
};
