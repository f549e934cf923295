/*
 * Notes each call, then fails it, holds it or passes it to the memory store. Held calls go on
 * later through Release and AnswerSave, which don't note them again.
 */
#include "Persistence/VNRecordingPlayerStore.h"

#include "Object/Reflection.h"

#include "Core/Format.h"

VN_IMPLEMENT_CLASS(UVNRecordingPlayerStore)

void UVNRecordingPlayerStore::Load(const std::string& PlayerId, FLoadDone Done)
{
    Calls.push_back("load " + PlayerId);
    if (bFailLoads)
    {
        // Names the base store to bypass the memory store, so the load fails even for a saved
        // player.
        UVNPlayerStore::Load(PlayerId, std::move(Done));
        return;
    }
    Super::Load(PlayerId, std::move(Done));
}

void UVNRecordingPlayerStore::Save(const FVNPlayerRecord& Record, FSaveDone Done)
{
    Calls.push_back("save " + Record.PlayerId);
    // Checked before holding: with both flags set, a save fails at once.
    if (bFailSaves)
    {
        UVNPlayerStore::Save(Record, std::move(Done));
        return;
    }
    if (bHoldSaves)
    {
        HeldSaves.push_back(Record);
        HeldSaveAnswers.push_back(std::move(Done));
        return;
    }
    Super::Save(Record, std::move(Done));
}

void UVNRecordingPlayerStore::Admit(const std::string& Ticket, FAdmitDone Done)
{
    Calls.push_back("admit " + Ticket);
    if (bHoldAdmissions)
    {
        Held.emplace_back(Ticket, std::move(Done));
        return;
    }
    Super::Admit(Ticket, std::move(Done));
}

void UVNRecordingPlayerStore::Flush(float Seconds)
{
    Calls.push_back(VNPrintf("flush %g", Seconds));
    if (Clock)
    {
        Clock->Advance(FlushTakesSeconds);
    }
}

void UVNRecordingPlayerStore::Release()
{
    std::vector<std::pair<std::string, FAdmitDone>> Answers;
    // Emptied first, so an answer that asks for another admission adds to Held without disturbing
    // this loop.
    Answers.swap(Held);
    for (auto& [Ticket, Done] : Answers)
    {
        // The ticket is redeemed now, not when it was first presented.
        Super::Admit(Ticket, std::move(Done));
    }
}

void UVNRecordingPlayerStore::AnswerSave(bool bKept)
{
    if (HeldSaves.empty())
    {
        return;
    }
    // Record and answer share a position in two lists; both are removed before answering, so a
    // callback may save again.
    const FVNPlayerRecord Record = HeldSaves.front();
    FSaveDone Done = std::move(HeldSaveAnswers.front());
    HeldSaves.erase(HeldSaves.begin());
    HeldSaveAnswers.erase(HeldSaveAnswers.begin());
    if (bKept)
    {
        Super::Save(Record, std::move(Done));
        return;
    }
    if (Done)
    {
        Done(false);
    }
}
