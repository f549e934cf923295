/*
 * Holds a text box's characters in one fixed buffer that is wiped whenever its text is replaced,
 * cleared or destroyed, so typed passwords don't linger in it. Set cuts text that is too long, and
 * Replace goes through Set; focus and replacement are just flagged here, for the code that draws
 * the box.
 */
#include "UI/Widgets.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

namespace
{
// Zeroes bytes in a way the optimiser keeps even when the buffer dies next.
void Wipe(char* Data, size_t Size)
{
    volatile char* Bytes = Data;
    for (size_t Index = 0; Index < Size; ++Index)
    {
        Bytes[Index] = 0;
    }
}

bool IsContinuationByte(char Byte)
{
    return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80;
}
} // namespace

// One byte more than the limit, itself at least 1, so a zero can end the text.
FEditableText::FEditableText(size_t InMaxBytes) : Buffer(std::max<size_t>(InMaxBytes, 1) + 1, '\0') {}

FEditableText::~FEditableText()
{
    Wipe(Buffer.data(), Buffer.size());
}

std::string_view FEditableText::Get() const
{
    return std::string_view(Buffer.data(), std::strlen(Buffer.data()));
}

void FEditableText::Set(std::string_view Text)
{
    if (Text.data() >= Buffer.data() && Text.data() < Buffer.data() + Buffer.size())
    {
        // Its own text (or part of it): copied before the buffer is wiped.
        std::string Copy(Text);
        Set(Copy);
        WipeSecret(Copy);
        return;
    }
    size_t Length = std::min(Text.size(), GetMaxBytes());
    if (Length < Text.size())
    {
        // Backs up to a character's start: "é" is two bytes, so with a limit of 1 the cut falls to
        // 0.
        while (Length > 0 && IsContinuationByte(Text[Length]))
        {
            --Length;
        }
    }
    Wipe(Buffer.data(), Buffer.size());
    std::memcpy(Buffer.data(), Text.data(), Length);
}

void FEditableText::Clear()
{
    Wipe(Buffer.data(), Buffer.size());
}

void FEditableText::FocusNextTick()
{
    bFocusPending = true;
    FocusRequestFrame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : -1;
}

void FEditableText::Replace(std::string_view Text)
{
    Set(Text);
    bReplacePending = true;
}

void WipeSecret(std::string& Text)
{
    Wipe(Text.data(), Text.size());
    Text.clear();
}
