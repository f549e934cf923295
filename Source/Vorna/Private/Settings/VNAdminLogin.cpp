// Admin password check and lock-out bookkeeping.
#include "Vorna/Settings/VNAdminLogin.h"

#include "Core/Clock.h"
#include "Core/Format.h"
#include "Core/StringUtil.h"
#include "Vorna/Settings/VNSettingsProcess.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Takes the same time for every password of a given length, so timing tells
// nothing about how much of a guess was right.
bool EqualsConstantTime(std::string_view A, std::string_view B)
{
    const size_t Longest = A.size() > B.size() ? A.size() : B.size();
    // Unequal lengths count as a difference from the start. The shorter text is padded with zeros
    // in the loop, so without this "abc" would equal "abc" followed by a zero byte.
    unsigned Difference = A.size() == B.size() ? 0u : 1u;
    for (size_t I = 0; I < Longest; ++I)
    {
        const unsigned char X = I < A.size() ? static_cast<unsigned char>(A[I]) : 0;
        const unsigned char Y = I < B.size() ? static_cast<unsigned char>(B[I]) : 0;
        Difference |= static_cast<unsigned>(X ^ Y);
    }
    return Difference == 0;
}

void SetError(std::string* OutError, const char* Text)
{
    if (OutError)
    {
        *OutError = Text;
    }
}

// The view points into the environment's own storage, so it must be used at once and not kept
// across a change of the environment. A variable of blanks alone counts as no password.
std::string_view ConfiguredAdminPassword()
{
    const char* Configured = std::getenv(VNAdminPasswordVariable);
    return VNString::TrimView(Configured ? Configured : "");
}
} // namespace

bool HasAdminPassword()
{
    return !ConfiguredAdminPassword().empty();
}

bool CheckAdminPassword(std::string_view Given, std::string* OutError)
{
    const std::string_view Expected = ConfiguredAdminPassword();
    // Must come before the comparison: with nothing configured, an empty guess would otherwise
    // match.
    if (Expected.empty())
    {
        SetError(OutError,
                 "This server has no admin password (ADMIN_PASSWORD in its .env), so no one can be its admin");
        return false;
    }
    // Both sides are trimmed, so a stray blank or line end around the guess does no harm.
    if (EqualsConstantTime(VNString::TrimView(Given), Expected))
    {
        return true;
    }
    SetError(OutError, "Wrong password");
    return false;
}

bool FVNAdminLockouts::TryAdminLogin(std::string_view LockoutKey, std::string_view Given, std::string& OutMessage)
{
    // Creates the entry on a key's first attempt. Lower-casing the key makes its spellings share
    // one count.
    FVNAdminLockout& Entry = Entries[VNString::ToLower(LockoutKey)];
    const double Now = FPlatformTime::Seconds();
    // During a block the guess isn't looked at, so even the right password is refused and no
    // failure is added. Rounding up shows 12.2 s left as 13, never as 0.
    if (Now < Entry.BlockedUntil)
    {
        OutMessage = VNPrintf("Too many wrong passwords: try again in %.0f s", std::ceil(Entry.BlockedUntil - Now));
        return false;
    }
    if (CheckAdminPassword(Given, &OutMessage))
    {
        Entry = FVNAdminLockout{};
        OutMessage.clear();
        return true;
    }
    // Each false from CheckAdminPassword counts, including the one for a server without a
    // password. The count restarts at zero with the block, so a full set of attempts is available
    // once it ends. The wait is appended to the message already there: "Wrong password: too many,
    // wait ...".
    if (++Entry.Failures >= WrongPasswordsBeforeBlock)
    {
        Entry.Failures = 0;
        Entry.BlockedUntil = Now + BlockSeconds;
        OutMessage += VNPrintf(": too many, wait %.0f s", BlockSeconds);
    }
    return false;
}

// Unlike TryAdminLogin, this adds no entry for an unknown key; it returns nullptr.
const FVNAdminLockout* FVNAdminLockouts::Find(std::string_view LockoutKey) const
{
    const auto Found = Entries.find(VNString::ToLower(LockoutKey));
    return Found == Entries.end() ? nullptr : &Found->second;
}

bool TryAdminLogin(std::string_view LockoutKey, std::string_view Given, std::string& OutMessage)
{
    return FVNSettingsProcess::Get().AdminLockouts.TryAdminLogin(LockoutKey, Given, OutMessage);
}
