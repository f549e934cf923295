// A memory store for tests that writes down what it was asked ("save Bob",
// "flush 5") and, when told to, holds admission answers back until Release,
// as a store that asks a service over the network would; or fails every load.
#pragma once
#include "Vorna/Persistence/VNMemoryPlayerStore.h"

#include <string>
#include <vector>

class UVNRecordingPlayerStore : public UVNMemoryPlayerStore
{
    VN_CLASS(UVNRecordingPlayerStore, UVNMemoryPlayerStore)
public:
    std::vector<std::string> Calls;
    bool bHoldAdmissions = false;
    bool bFailLoads = false;

    void Load(const std::string& PlayerId, FLoadDone Done) override;
    void Save(const FVNPlayerRecord& Record, FSaveDone Done) override;
    void Admit(const std::string& Ticket, FAdmitDone Done) override;
    void Flush(float Seconds) override;

    // Answers the held admissions now.
    void Release();

private:
    std::vector<std::pair<std::string, FAdmitDone>> Held;
};
