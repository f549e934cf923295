// Small rules the in-game menus share: the name cut, the number text a
// setting change sends, the checks of a typed server address, and the net
// mode a menu's player is in.
#pragma once
#include "Core/CoreTypes.h"

#include <optional>
#include <string>
#include <string_view>

class APlayerController;

namespace Vorna::MenuText
{
// Longest player name the menu keeps, in UTF-16 units.
inline constexpr size_t MaxNameUnits = 24;
// Longest address the playing-together box takes, in bytes.
inline constexpr size_t MaxAddressBytes = 255;

// Trimmed, then cut to MaxNameUnits without splitting a character (or a surrogate pair); broken
// UTF-8 and control characters never get through.
std::string CutPlayerName(std::string_view Typed);
// The value with at least one decimal ("1.0", "0.75"); none for a number that is not finite.
std::optional<std::string> FloatText(float Value);
// Empty when the text can be joined as it is; else the sentence saying why not. An address
// carries no options ("?"), no blanks or control characters, and is not too long.
std::string CheckJoinAddress(std::string_view Address);
// 0 standalone, 1 dedicated server, 2 listen server, 3 client; 0 without a player or world.
int32 NetModeOf(const APlayerController* Player);
} // namespace Vorna::MenuText
