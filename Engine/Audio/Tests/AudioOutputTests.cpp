// Sounds made in code: their bytes, the outputs that take them, and the mix
// the sound device hears.
#include "Audio/RecordingAudioOutput.h"

#include "SDLAudioOutput.h"

#include "Core/Clock.h"
#include "Core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

namespace
{
// Leaves NumChannels at its default of 1; tests that need another layout change it afterwards.
std::shared_ptr<FSoundWaveProcedural> MonoSound(std::vector<int16> Samples, int32 Rate = 22050)
{
    auto Sound = std::make_shared<FSoundWaveProcedural>();
    Sound->SetSampleRate(Rate);
    Sound->Samples = std::move(Samples);
    return Sound;
}
} // namespace

TEST(SoundWave, QueuedBytesAreLittleEndianSamplesAndAnOddByteIsDropped)
{
    FSoundWaveProcedural Sound;
    // The pairs reach both ends of the range: FF 7F is 0x7FFF, or 32767, and 00 80 is 0x8000, or
    // -32768. The last 0x42 has no partner.
    const uint8 Bytes[] = {0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0xFF, 0xFF, 0x42};
    Sound.QueueAudio(Bytes, sizeof(Bytes));
    EXPECT_EQ(Sound.Samples, (std::vector<int16>{1, 32767, -32768, -1}));
    // Null adds nothing whatever the length says, so the count stays at four.
    Sound.QueueAudio(nullptr, 8);
    EXPECT_EQ(Sound.NumFrames(), 4u);
}

TEST(SoundWave, QueuingStopsAtTheLongestSoundKept)
{
    FSoundWaveProcedural Sound;
    // Two bytes per sample, less four bytes, leaves room for two more mono samples. The next call
    // brings four, so only half of them fit.
    const std::vector<uint8> Minute(FSoundWaveProcedural::MaxFrames * 2 - 4, 0);
    Sound.QueueAudio(Minute.data(), Minute.size());
    const uint8 More[8] = {};
    Sound.QueueAudio(More, sizeof(More));
    EXPECT_EQ(Sound.Samples.size(), FSoundWaveProcedural::MaxFrames);
}

TEST(AudioOutput, VolumesAreClampedAndMalformedSoundsNeverReachAnOutput)
{
    struct FCase
    {
        float Volume;
        float Expected;
    };
    for (const FCase& Case : {FCase{0.5f, 0.5f}, FCase{3.0f, 1.0f}, FCase{-1.0f, 0.0f},
                              FCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    {
        EXPECT_EQ(VNAudio::ClampVolume(Case.Volume), Case.Expected) << Case.Volume;
    }
    // Each sound breaks one rule: three samples do not fill whole stereo frames, 100 Hz is below
    // the lowest rate, one has no samples and one has five channels.
    auto Stereo = MonoSound({1, 2, 3});
    Stereo->NumChannels = 2;
    auto SlowRate = MonoSound({1}, 100);
    auto Empty = MonoSound({});
    auto FiveChannels = MonoSound({1, 2, 3, 4, 5});
    FiveChannels->NumChannels = 5;
    for (const auto& Sound : {Stereo, SlowRate, Empty, FiveChannels})
    {
        EXPECT_FALSE(VNAudio::IsPlayable(*Sound));
    }
    EXPECT_TRUE(VNAudio::IsPlayable(*MonoSound({1})));
}

TEST(AudioOutput, ARecordingOutputTakesTheProcessesSoundsWhileItLives)
{
    // A fixed clock lets the recorded time be compared exactly with 40.0.
    FClockOverride Clock(40.0, 0);
    IAudioOutput* Before = &VNAudio::GetOutput();
    {
        FRecordingAudioOutput Outer;
        {
            FRecordingAudioOutput Inner;
            EXPECT_EQ(&VNAudio::GetOutput(), &Inner);
            // Of these three calls only the first is recorded, its volume cut from 2.0 to 1.0; the
            // null and the empty sound are dropped.
            VNAudio::PlaySound2D(MonoSound({5}), 2.0f);
            VNAudio::PlaySound2D(nullptr, 1.0f);
            VNAudio::PlaySound2D(MonoSound({}), 1.0f);
            ASSERT_EQ(Inner.GetPlayed().size(), 1u);
            EXPECT_EQ(Inner.GetPlayed()[0].Volume, 1.0f);
            EXPECT_EQ(Inner.GetPlayed()[0].Seconds, 40.0);
        }
        // Destroying Inner hands the process back to Outer, which heard nothing while it was
        // covered.
        EXPECT_EQ(&VNAudio::GetOutput(), &Outer);
        EXPECT_TRUE(Outer.GetPlayed().empty());
    }
    EXPECT_EQ(&VNAudio::GetOutput(), Before);
}

namespace
{
// Sets SDL's audio driver while it lives.
class FAudioDriverScope
{
public:
    explicit FAudioDriverScope(const char* Driver)
    {
        const char* Kept = std::getenv("SDL_AUDIODRIVER");
        // Kept apart from the text so that a variable set to nothing is restored as such, not
        // removed.
        bHadOne = Kept != nullptr;
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        KeptDriver = Kept ? Kept : "";
        setenv("SDL_AUDIODRIVER", Driver, 1);
    }
    ~FAudioDriverScope()
    {
        if (bHadOne)
        {
            setenv("SDL_AUDIODRIVER", KeptDriver.c_str(), 1);
        }
        else
        {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    bool bHadOne = false;
    std::string KeptDriver;
};
} // namespace

TEST(AudioOutput, WithoutASoundDeviceSoundsAreDroppedAndThatIsSaidOnce)
{
    // SDL reads the variable when its audio subsystem starts, so the scope must exist before the
    // first sound is played. No driver has this name, so the start fails.
    FAudioDriverScope Driver("no-such-driver");
    FLogCapture Log;
    {
        FSDLAudioOutput Output;
        Output.PlaySound2D(MonoSound({100, 200}), 1.0f);
        // The second sound finds bTried already set and is dropped without another log line.
        Output.PlaySound2D(MonoSound({100, 200}), 1.0f);
    }
    int32 Said = 0;
    for (const FLogLine& Line : Log.Lines())
    {
        // Verbosity values grow as lines get less severe, so a warning or anything worse fails
        // here.
        EXPECT_GT(Line.Verbosity, ELogVerbosity::Warning) << "no sound device is no fault: " << Line.Message;
        Said += Line.Message.find("No sound device") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(Said, 1);
}

// SDL's silent driver stands in for a sound card: the device opens, its thread mixes more voices
// than it keeps while new ones arrive, and closing it mid-sound is clean.
TEST(AudioOutput, ADeviceMixesOnItsOwnThreadWhileSoundsArriveAndClosesCleanly)
{
    FAudioDriverScope Driver("dummy");
    FLogCapture Log;
    {
        FSDLAudioOutput Output;
        for (int32 I = 0; I < 40; ++I)
        {
            // 2205 frames last a tenth of a second, while sounds arrive about a millisecond apart.
            // The 40 sounds therefore pass the limit of 16 voices, and the output is destroyed
            // with some still playing.
            Output.PlaySound2D(MonoSound(std::vector<int16>(2205, static_cast<int16>(100 * I))), 0.5f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_FALSE(Log.ContainsFragment("LogAudio", "No sound device")) << "the silent driver is a device";
}

TEST(AudioMix, VoicesAreSummedAtTheirVolumesClampedAndDroppedWhenDone)
{
    std::vector<FAudioVoice> Voices;
    Voices.push_back(FAudioVoice{MonoSound({20000, 20000, 20000}), 1.0f, 0.0});
    Voices.push_back(FAudioVoice{MonoSound({30000, -1000}), 0.5f, 0.0});
    std::vector<float> Scratch;
    int16 Out[4] = {};
    VNAudioMix::MixVoices(Voices, 22050, Out, 4, Scratch);
    EXPECT_EQ(Out[0], 32767) << "20000 + 15000 clamps to the largest sample";
    // The second voice adds -1000 at half volume: 20000 - 500. It has ended by the next frame,
    // where the first plays alone, and the fourth frame is silent.
    EXPECT_EQ(Out[1], 19500);
    EXPECT_EQ(Out[2], 20000);
    EXPECT_EQ(Out[3], 0);
    EXPECT_TRUE(Voices.empty());
}

TEST(AudioMix, ASoundAtAnotherRateOrInStereoIsHeardAtItsOwnPitchAsMono)
{
    // At twice the device rate every second frame is read, giving 100 and 300, and the voice is
    // over before the third output frame.
    auto Fast = MonoSound({100, 200, 300, 400}, 44100);
    auto Stereo = MonoSound({100, 300, -50, -150});
    Stereo->NumChannels = 2;
    std::vector<FAudioVoice> Voices{FAudioVoice{Fast, 1.0f, 0.0}};
    std::vector<float> Scratch;
    int16 Out[3] = {};
    VNAudioMix::MixVoices(Voices, 22050, Out, 3, Scratch);
    EXPECT_EQ(Out[0], 100);
    EXPECT_EQ(Out[1], 300);
    EXPECT_EQ(Out[2], 0);
    Voices = {FAudioVoice{Stereo, 1.0f, 0.0}};
    VNAudioMix::MixVoices(Voices, 22050, Out, 2, Scratch);
    // Stereo frames are averaged: (100 + 300) / 2 is 200 and (-50 - 150) / 2 is -100.
    EXPECT_EQ(Out[0], 200);
    EXPECT_EQ(Out[1], -100);
    // A voice that goes on past this call keeps its place for the next.
    Voices = {FAudioVoice{MonoSound({1, 2, 3}), 1.0f, 0.0}};
    VNAudioMix::MixVoices(Voices, 22050, Out, 2, Scratch);
    ASSERT_EQ(Voices.size(), 1u);
    // The first call played 1 and 2 and left the position at 2, so this one starts with 3 and then
    // drops the voice.
    VNAudioMix::MixVoices(Voices, 22050, Out, 2, Scratch);
    EXPECT_EQ(Out[0], 3);
    EXPECT_TRUE(Voices.empty());
}
