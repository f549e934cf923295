/*
 * Records which ImGui boxes a frame drew, and for which owner, so the keyboard can be moved
 * between the boxes of one owner. SetOwner is called before boxes are drawn, Add files each box
 * under that owner, and Move reads the finished record and stores a pending id. The box gets the
 * keyboard when Add next sees that id, so a move takes effect during drawing.
 */
#include "FocusChain.h"

#include <imgui_internal.h>

#include <algorithm>
#include <vector>

namespace
{
struct FEntry
{
    ImGuiID Id = 0;
    const void* Owner = nullptr;
};

struct FChain
{
    ImGuiContext* Context = nullptr;
    int Frame = -1;
    std::vector<FEntry> Entries;
    const void* Owner = nullptr;
    ImGuiID Pending = 0;
    int PendingFrame = -1;
};

FChain& Chain()
{
    static FChain Instance;
    return Instance;
}

// The chain of the frame being drawn (a new frame starts a new record).
FChain& ChainForFrame()
{
    FChain& Current = Chain();
    ImGuiContext* Context = ImGui::GetCurrentContext();
    if (Current.Context != Context || Current.Frame != ImGui::GetFrameCount())
    {
        Current.Context = Context;
        Current.Frame = ImGui::GetFrameCount();
        Current.Entries.clear();
    }
    return Current;
}
} // namespace

namespace VNFocusChain
{
bool Add(ImGuiID Id)
{
    FChain& Current = ChainForFrame();
    if (Current.Entries.size() < 4096)
    {
        Current.Entries.push_back({Id, Current.Owner});
    }
    // A move asked for in the last frame or two; a box no longer drawn lets it lapse.
    if (Current.Pending == Id && Current.Frame - Current.PendingFrame <= 2)
    {
        Current.Pending = 0;
        return true;
    }
    return false;
}

void SetOwner(const void* Owner)
{
    Chain().Owner = Owner;
}

bool Move(int Direction, const void* FocusedOwner)
{
    FChain& Current = Chain();
    ImGuiContext* Context = ImGui::GetCurrentContext();
    // Without a box added in ImGui's latest frame the record is stale, and there is nothing to
    // move through.
    if (!Context || Current.Context != Context || Current.Frame != ImGui::GetFrameCount())
    {
        return false;
    }
    const ImGuiID Active = Context->ActiveId;
    const auto Holder = std::find_if(Current.Entries.begin(), Current.Entries.end(),
                                     [&](const FEntry& Each) { return Active != 0 && Each.Id == Active; });
    // With no recorded box active, the caller's owner decides the screen.
    const void* Owner = Holder != Current.Entries.end() ? Holder->Owner : FocusedOwner;
    std::vector<ImGuiID> Boxes;
    size_t At = 0;
    for (const FEntry& Each : Current.Entries)
    {
        if (Each.Owner == Owner)
        {
            if (Holder != Current.Entries.end() && &Each == &*Holder)
            {
                At = Boxes.size();
            }
            Boxes.push_back(Each.Id);
        }
    }
    if (Boxes.empty())
    {
        return false;
    }
    const size_t Count = Boxes.size();
    // With no box active, forwards starts at the first box and backwards at the last.
    size_t Next = Direction < 0 ? Count - 1 : 0;
    if (Holder != Current.Entries.end())
    {
        // Count is added so the unsigned value can't drop below 0: with 3 boxes, back from 0 gives
        // (0 + 3 - 1) % 3 = 2.
        Next = Direction < 0 ? (At + Count - 1) % Count : (At + 1) % Count;
    }
    Current.Pending = Boxes[Next];
    Current.PendingFrame = Current.Frame;
    return true;
}
} // namespace VNFocusChain
