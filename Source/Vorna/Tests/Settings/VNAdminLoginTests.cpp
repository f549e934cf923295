/*
 * Checks the admin password comparison and the lockout after repeated wrong tries. Each test sets
 * the password through an environment variable, and the scope puts the old value back even when an
 * assertion ends the test early. The lockout tests also replace the clock, so a block of a minute
 * passes without waiting. Each has its own FVNAdminLockouts, so counts do not carry over between
 * tests.
 */
#include "Vorna/Settings/VNAdminLogin.h"

#include "Core/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{
// Sets ADMIN_PASSWORD for one test and puts the previous value back.
class FAdminPasswordScope
{
public:
    explicit FAdminPasswordScope(const char* Password)
    {
        // The old value is copied before Set runs, because changing the environment may invalidate
        // the pointer that getenv returned.
        if (const char* Old = std::getenv(VNAdminPasswordVariable))
        {
            Previous = Old;
        }
        Set(Password);
    }
    ~FAdminPasswordScope()
    {
        // An empty optional means the variable was not set, and it is unset again; a variable that
        // was set but empty comes back as empty.
        Set(Previous ? Previous->c_str() : nullptr);
    }
    // Static, so a test can change the password while a scope is alive; that scope still restores
    // the value from before the test. Null removes the variable.
    static void Set(const char* Password)
    {
        if (Password)
        {
            // The last argument makes setenv replace a value that is already there.
            setenv(VNAdminPasswordVariable, Password, 1);
        }
        else
        {
            unsetenv(VNAdminPasswordVariable);
        }
    }

private:
    std::optional<std::string> Previous;
};

// Compared as a whole, and also used as the first part of the lockout message in the last test.
const char* const NoPassword =
    "This server has no admin password (ADMIN_PASSWORD in its .env), so no one can be its admin";
} // namespace

struct FPasswordCase
{
    const char* Configured; // null: unset
    const char* Given;
    bool bAccepted;
    const char* Error;
};

TEST(AdminPassword, ComparesTrimmedPasswordsWithLetterCase)
{
    // Blanks at the ends are dropped on both sides, but the one inside "Hunter 2" counts. A
    // configured password of blanks only is treated as none, and then even an empty entry that
    // equals it is refused.
    const FPasswordCase Cases[] = {
        {"Hunter2", "Hunter2", true, ""},
        {"Hunter2", " Hunter2 ", true, ""},
        {"  Hunter2\t", "Hunter2", true, ""},
        {"Hunter2", "HUNTER2", false, "Wrong password"},
        {"Hunter2", "Hunter", false, "Wrong password"},
        {"Hunter2", "Hunter22", false, "Wrong password"},
        {"Hunter2", "", false, "Wrong password"},
        {"Hunter 2", "Hunter 2", true, ""},
        {"", "", false, NoPassword},
        {"   ", "anything", false, NoPassword},
        {nullptr, "", false, NoPassword},
    };
    for (const FPasswordCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Configured ? Case.Configured : "(unset)") + " / " + Case.Given);
        FAdminPasswordScope Password(Case.Configured);
        // The marker shows that an accepted password leaves the error text alone; the empty Error
        // in the accepted rows is not compared.
        std::string Error = "untouched";
        EXPECT_EQ(CheckAdminPassword(Case.Given, &Error), Case.bAccepted);
        EXPECT_EQ(Error, Case.bAccepted ? "untouched" : Case.Error);
    }
}

TEST(AdminPassword, IsReadFromTheEnvironmentAtEveryCheck)
{
    FAdminPasswordScope Password("first");
    EXPECT_TRUE(CheckAdminPassword("first"));
    FAdminPasswordScope::Set("second");
    EXPECT_FALSE(CheckAdminPassword("first"));
    EXPECT_TRUE(CheckAdminPassword("second"));
}

TEST(AdminLogin, FiveWrongPasswordsBlockThatKeyForSixtySeconds)
{
    FAdminPasswordScope Password("Hunter2");
    // The clock starts at 1000, so the block set by the fifth wrong try runs until 1060.
    FClockOverride Clock(1000.0, 0);
    FVNAdminLockouts Lockouts;
    std::string Message;

    for (int32 Attempt = 1; Attempt <= 4; ++Attempt)
    {
        EXPECT_FALSE(Lockouts.TryAdminLogin("10.0.0.1", "guess", Message));
        EXPECT_EQ(Message, "Wrong password");
    }
    // The fifth try is still answered as a wrong password, with the wait added; the other message
    // appears from the next try on.
    EXPECT_FALSE(Lockouts.TryAdminLogin("10.0.0.1", "guess", Message));
    EXPECT_EQ(Message, "Wrong password: too many, wait 60 s");

    // Blocked: even the right password is refused, and the attempt is not counted.
    EXPECT_FALSE(Lockouts.TryAdminLogin("10.0.0.1", "Hunter2", Message));
    EXPECT_EQ(Message, "Too many wrong passwords: try again in 60 s");
    Clock.Advance(0.5);
    EXPECT_FALSE(Lockouts.TryAdminLogin("10.0.0.1", "Hunter2", Message));
    EXPECT_EQ(Message, "Too many wrong passwords: try again in 60 s"); // 59.5 rounds up
    // Now at 1059.1: the 0.9 seconds left are rounded up to 1, so the message does not say 0 while
    // the block lasts.
    Clock.Advance(58.6);
    EXPECT_FALSE(Lockouts.TryAdminLogin("10.0.0.1", "Hunter2", Message));
    EXPECT_EQ(Message, "Too many wrong passwords: try again in 1 s");

    // At the same moment another address logs in.
    EXPECT_TRUE(Lockouts.TryAdminLogin("10.0.0.2", "Hunter2", Message));
    EXPECT_EQ(Message, "");

    // Sixty seconds after the block began the key may try again.
    Clock.SetSeconds(1060.0);
    EXPECT_TRUE(Lockouts.TryAdminLogin("10.0.0.1", "Hunter2", Message));
    EXPECT_EQ(Message, "");
    // The entry remains after a successful login, with its count and its block time both cleared.
    const FVNAdminLockout* Entry = Lockouts.Find("10.0.0.1");
    ASSERT_NE(Entry, nullptr);
    EXPECT_EQ(Entry->Failures, 0);
    EXPECT_EQ(Entry->BlockedUntil, 0.0);
}

TEST(AdminLogin, ARightPasswordStartsTheCountAgainAndKeysIgnoreCase)
{
    FAdminPasswordScope Password("Hunter2");
    FClockOverride Clock(5.0, 0);
    FVNAdminLockouts Lockouts;
    std::string Message;
    for (int32 Attempt = 0; Attempt < 4; ++Attempt)
    {
        Lockouts.TryAdminLogin("Host-A", "guess", Message);
    }
    EXPECT_TRUE(Lockouts.TryAdminLogin("host-a", "Hunter2", Message));
    // Had the login not cleared the count, the first of these would be the fifth wrong try and
    // bring the wait message. Four plain answers show a new count, shared by all spellings of the
    // key.
    for (int32 Attempt = 0; Attempt < 4; ++Attempt)
    {
        EXPECT_FALSE(Lockouts.TryAdminLogin("HOST-A", "guess", Message));
        EXPECT_EQ(Message, "Wrong password");
    }
    EXPECT_EQ(Lockouts.Find("host-A")->Failures, 4);
}

TEST(AdminLogin, AfterABlockTheKeyHasFiveTriesAgain)
{
    FAdminPasswordScope Password("Hunter2");
    FClockOverride Clock(0.0, 0);
    FVNAdminLockouts Lockouts;
    std::string Message;
    for (int32 Attempt = 0; Attempt < 5; ++Attempt)
    {
        Lockouts.TryAdminLogin("k", "guess", Message);
    }
    Clock.Advance(60.0);
    // The count must start from nothing after a block; if the old five remained, the first wrong
    // try here would block the key again at once.
    for (int32 Attempt = 0; Attempt < 4; ++Attempt)
    {
        EXPECT_FALSE(Lockouts.TryAdminLogin("k", "guess", Message));
        EXPECT_EQ(Message, "Wrong password");
    }
    EXPECT_FALSE(Lockouts.TryAdminLogin("k", "guess", Message));
    EXPECT_EQ(Message, "Wrong password: too many, wait 60 s");
}

TEST(AdminLogin, WithoutAPasswordEveryAttemptCountsAsWrong)
{
    FAdminPasswordScope Password(nullptr);
    FClockOverride Clock(0.0, 0);
    FVNAdminLockouts Lockouts;
    std::string Message;
    for (int32 Attempt = 0; Attempt < 4; ++Attempt)
    {
        EXPECT_FALSE(Lockouts.TryAdminLogin("k", "", Message));
        EXPECT_EQ(Message, NoPassword);
    }
    // The fifth try blocks here too, and the wait is added to the missing-password message instead
    // of "Wrong password".
    EXPECT_FALSE(Lockouts.TryAdminLogin("k", "", Message));
    EXPECT_EQ(Message, std::string(NoPassword) + ": too many, wait 60 s");
}
