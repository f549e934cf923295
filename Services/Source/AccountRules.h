// What the account service accepts, with the sentence a player is shown
// otherwise: a username of 3 to 24 ASCII letters or digits (matched without
// regard to case: "Ann" and "ann" are one account), a password of 8 to 128
// characters, a character name of 1 to 24 characters without control
// characters, and ids as a path segment may carry them.
#pragma once
#include <optional>
#include <string>

namespace VNAccountRules
{
constexpr int MaxCharactersPerAccount = 20;

// The sentence for a username or password that can't be used, or nullopt when both can.
std::optional<std::string> CheckNewAccount(const std::string& Username, const std::string& Password);
// The key a username is kept and matched under.
std::string LoginKey(const std::string& Username);
// The name as it is kept (blanks around it dropped, runs of blanks as one), or nullopt with Error set.
std::optional<std::string> CheckCharacterName(const std::string& Name, std::string& Error);
// Whether a player or character id can be kept: 1 to 128 bytes of UTF-8 without control characters.
bool IsUsableId(const std::string& Id);
// Number of UTF-8 code points, or -1 when the text is not valid UTF-8.
int CountCharacters(const std::string& Text);
} // namespace VNAccountRules
