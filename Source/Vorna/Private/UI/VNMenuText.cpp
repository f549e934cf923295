/*
 * Cleans and checks typed text, formats numbers and reads the net mode for the menu. The functions
 * keep no state and report bad input through their result: no text for a non-finite number, a
 * sentence to show for a refused address.
 */
#include "Vorna/UI/VNMenuText.h"

#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Settings/VNSettingNumberText.h"

#include "Framework/PlayerController.h"
#include "World/World.h"

#include "Core/StringUtil.h"
#include "Core/Utf16.h"

#include <cmath>

std::string Vorna::MenuText::CutPlayerName(std::string_view Typed)
{
    std::string Clean;
    for (char C : VNUtf16::SanitizeUtf8(Typed))
    {
        // The cast matters where char is signed: bytes from 0x80 up would be negative and get
        // dropped, breaking multi-byte letters.
        if (static_cast<unsigned char>(C) >= 0x20 && C != 0x7F)
        {
            Clean.push_back(C);
        }
    }
    // Trimmed before the cut, so leading blanks don't use up the allowed units.
    return VNUtf16::TruncateToUtf16Units(VNString::Trim(Clean), MaxNameUnits);
}

std::optional<std::string> Vorna::MenuText::FloatText(float Value)
{
    if (!std::isfinite(Value))
    {
        return std::nullopt;
    }
    std::string Text = FormatSettingNumber(Value, true);
    // A bare "5" becomes "5.0"; text with a point or an exponent stays as it is.
    if (Text.find_first_of(".eE") == std::string::npos)
    {
        Text += ".0";
    }
    return Text;
}

// An empty result means the address is accepted.
std::string Vorna::MenuText::CheckJoinAddress(std::string_view Address)
{
    const std::string Refusal = "Type the server's address, e.g. " + UVNAccountSubsystem::ExampleServerAddress();
    if (Address.empty() || Address.size() > MaxAddressBytes)
    {
        return Refusal;
    }
    for (char C : Address)
    {
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte <= 0x20 || Byte == 0x7F || C == '?' || C == '#')
        {
            return Refusal;
        }
    }
    return std::string();
}

int32 Vorna::MenuText::NetModeOf(const APlayerController* Player)
{
    const UWorld* World = Player ? Player->GetWorld() : nullptr;
    return World ? static_cast<int32>(World->GetNetMode()) : 0;
}
