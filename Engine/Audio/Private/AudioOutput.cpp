/*
 * Decides where sounds go: to the installed recording output if there is one, otherwise to the SDL
 * device. Recordings nest through one shared pointer: the constructor remembers the current one
 * and takes its place, and the destructor puts it back. They must therefore be destroyed in the
 * reverse order of creation.
 */
#include "Audio/AudioOutput.h"
#include "Audio/RecordingAudioOutput.h"

#include "AudioLog.h"
#include "SDLAudioOutput.h"

#include "Core/Clock.h"

#include <algorithm>
#include <cmath>

VN_DEFINE_LOG_CATEGORY(LogAudio, Log, VeryVerbose);

namespace
{
FRecordingAudioOutput*& InstalledRecording()
{
    static FRecordingAudioOutput* Installed = nullptr;
    return Installed;
}
} // namespace

namespace VNAudio
{
IAudioOutput& GetOutput()
{
    if (FRecordingAudioOutput* Recording = InstalledRecording())
    {
        return *Recording;
    }
    // Built on the first call that finds no recording, so a run that records throughout never
    // creates the device.
    static FSDLAudioOutput Device;
    return Device;
}

void PlaySound2D(std::shared_ptr<const FSoundWaveProcedural> Sound, float Volume)
{
    GetOutput().PlaySound2D(std::move(Sound), Volume);
}

float ClampVolume(float Volume)
{
    // NaN is tested first because clamp's comparisons would let it through.
    return std::isnan(Volume) ? 0.0f : std::clamp(Volume, 0.0f, 1.0f);
}

bool IsPlayable(const FSoundWaveProcedural& Sound)
{
    // The channel check comes before the remainder, so the divisor is never 0. Five samples in
    // stereo are refused as half a frame.
    return Sound.SampleRate >= 8000 && Sound.SampleRate <= 192000 && (Sound.NumChannels == 1 || Sound.NumChannels == 2) &&
           !Sound.Samples.empty() && Sound.Samples.size() % static_cast<size_t>(Sound.NumChannels) == 0;
}
} // namespace VNAudio

FRecordingAudioOutput::FRecordingAudioOutput() : Previous(InstalledRecording())
{
    InstalledRecording() = this;
}

FRecordingAudioOutput::~FRecordingAudioOutput()
{
    InstalledRecording() = Previous;
}

FRecordingAudioOutput* FRecordingAudioOutput::Current()
{
    return InstalledRecording();
}

void FRecordingAudioOutput::PlaySound2D(std::shared_ptr<const FSoundWaveProcedural> Sound, float Volume)
{
    // Null or unplayable sounds leave no entry, so the record holds only playable ones, with their
    // clamped volume.
    if (Sound && VNAudio::IsPlayable(*Sound))
    {
        Played.push_back(FPlayedSound{std::move(Sound), VNAudio::ClampVolume(Volume), FPlatformTime::Seconds()});
    }
}
