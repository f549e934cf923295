// The admin password and the guard against guessing it. The expected password
// is the environment variable ADMIN_PASSWORD, read at every check; blanks around
// it and around the given password are ignored, letter case counts. Neither
// password is ever logged, echoed or kept. Five wrong passwords in a row from
// one lock-out key (a remote address, compared ignoring case) block that key for
// 60 seconds on the monotonic clock. The process's lock-outs live in
// FVNSettingsProcess. Game thread only.
#pragma once
#include "Core/CoreTypes.h"

#include <string>
#include <string_view>
#include <unordered_map>

inline constexpr const char* VNAdminPasswordVariable = "ADMIN_PASSWORD";

// Whether ADMIN_PASSWORD holds a password (not only blanks).
bool HasAdminPassword();

// True when Given is the configured password; else false with the reason.
bool CheckAdminPassword(std::string_view Given, std::string* OutError = nullptr);

struct FVNAdminLockout
{
    int32 Failures = 0;       // wrong passwords since the last success or block
    double BlockedUntil = 0.0; // monotonic seconds; 0 is not blocked
};

class FVNAdminLockouts
{
public:
    static constexpr int32 WrongPasswordsBeforeBlock = 5;
    static constexpr double BlockSeconds = 60.0;

    // True when the key is not blocked and the password is right. OutMessage is the
    // reason for the player (empty on success). While blocked the password is not
    // checked and the attempt is not counted.
    bool TryAdminLogin(std::string_view LockoutKey, std::string_view Given, std::string& OutMessage);

    // The entry of a key, or null before its first attempt.
    const FVNAdminLockout* Find(std::string_view LockoutKey) const;

private:
    std::unordered_map<std::string, FVNAdminLockout> Entries; // by lower-case key
};

// TryAdminLogin on the process's lock-outs.
bool TryAdminLogin(std::string_view LockoutKey, std::string_view Given, std::string& OutMessage);
