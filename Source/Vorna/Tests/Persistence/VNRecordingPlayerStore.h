// A memory store for tests that writes down what it was asked ("save Bob",
// "flush 5") and, when told to, holds admission answers back until Release,
// as a store that asks a service over the network would; or fails every load;
// or holds save answers until AnswerSave says how each went.
#pragma once
#include "Vorna/Persistence/VNMemoryPlayerStore.h"

#include "Core/Clock.h"

#include <string>
#include <vector>

class UVNRecordingPlayerStore : public UVNMemoryPlayerStore
{
    VN_CLASS(UVNRecordingPlayerStore, UVNMemoryPlayerStore)
public:
    std::vector<std::string> Calls;
    bool bHoldAdmissions = false;
    bool bFailLoads = false;
    bool bHoldSaves = false;
    bool bFailSaves = false;
    // A flush moves this clock on by FlushTakesSeconds, as a flush that waits would.
    FClockOverride* Clock = nullptr;
    double FlushTakesSeconds = 0.0;
    // Records of the saves held so far, oldest first.
    std::vector<FVNPlayerRecord> HeldSaves;

    void Load(const std::string& PlayerId, FLoadDone Done) override;
    void Save(const FVNPlayerRecord& Record, FSaveDone Done) override;
    void Admit(const std::string& Ticket, FAdmitDone Done) override;
    void Flush(float Seconds) override;

    // Answers the held admissions now.
    void Release();
    // Answers the oldest held save: kept (written to the maps) or failed.
    void AnswerSave(bool bKept);

private:
    std::vector<std::pair<std::string, FAdmitDone>> Held;
    std::vector<FSaveDone> HeldSaveAnswers;
};
