/*
 * Lets code act as pointer and keyboard: text gathers in PendingText until TakeText hands it over
 * and leaves it empty.
 */
#include "UI/VirtualUIDevice.h"

#include <algorithm>

void FVirtualUIDevice::ClickAt(float X, float Y)
{
    PointTo(X, Y);
    TapKey(EKeys::LeftMouseButton);
}

void FVirtualUIDevice::TypeText(std::string_view Text)
{
    // Text beyond the cap is dropped. With two bytes of room, "aé" (three bytes) keeps only "a".
    const size_t Room = MaxPendingTextBytes - std::min(PendingText.size(), MaxPendingTextBytes);
    size_t Kept = std::min(Room, Text.size());
    // Never half of a UTF-8 sequence.
    while (Kept > 0 && Kept < Text.size() && (static_cast<unsigned char>(Text[Kept]) & 0xC0) == 0x80)
    {
        --Kept;
    }
    PendingText.append(Text.substr(0, Kept));
}

std::string FVirtualUIDevice::TakeText()
{
    std::string Text;
    Text.swap(PendingText);
    return Text;
}
