// The small rules under the routes: what a record's JSON gives the character
// list, and the sign-in limiter's window per address.
#include "RecordJson.h"
#include "SignInLimiter.h"

#include <gtest/gtest.h>

TEST(RecordJson, TheListedLevelZoneAndTimeComeFromTheRecordAsTheGameReadsIt)
{
    struct FCase
    {
        std::string Body;
        int64_t Level;
        std::string Zone;
        std::string SavedAt;
    };
    // Member names match in any case, and a member of the wrong type falls back on its default.
    // "None" is read as no zone. Fractions are cut, 4.9 to 4, and huge levels are held to plus or
    // minus 2147483647.
    const FCase Cases[] = {
        {R"({"level":12,"zone":"Coast","savedAt":"2026-01-31T18:05:09.042Z"})", 12, "Coast", "2026-01-31T18:05:09.042Z"},
        {R"({"LEVEL":3,"Zone":"North","SAVEDAT":"x"})", 3, "North", "x"},
        {R"({"zone":"None"})", 1, "", ""},
        {R"({"level":"7","zone":5})", 1, "", ""},
        {R"({"level":4.9})", 4, "", ""},
        {R"({"level":1e300})", 2147483647, "", ""},
        {R"({"level":-1e300})", -2147483647, "", ""},
        {"{}", 1, "", ""},
    };
    for (const FCase& Case : Cases)
    {
        const std::optional<FRecordRow> Row = VNRecordJson::Read(Case.Body);
        ASSERT_TRUE(Row) << Case.Body;
        EXPECT_EQ(Row->Level, Case.Level) << Case.Body;
        EXPECT_EQ(Row->Zone, Case.Zone) << Case.Body;
        EXPECT_EQ(Row->SavedAt, Case.SavedAt) << Case.Body;
        EXPECT_EQ(Row->Body, Case.Body);
    }
    // Valid JSON that isn't an object gives no row either.
    for (const char* NoRecord : {"", "[]", "12", "\"x\"", "{\"level\":", "null"})
    {
        EXPECT_FALSE(VNRecordJson::Read(NoRecord)) << NoRecord;
    }
}

TEST(SignInLimiter, EachAddressHasItsOwnWindow)
{
    FSignInLimiter Limiter(3, 60);
    for (int I = 0; I < 3; ++I)
    {
        EXPECT_EQ(Limiter.Attempt("10.0.0.1", 100 + I), 0);
    }
    // Attempts stand at 100, 101 and 102, so the first leaves the window at 160, 50 seconds on.
    EXPECT_EQ(Limiter.Attempt("10.0.0.1", 110), 50) << "until the first attempt is a minute old";
    EXPECT_EQ(Limiter.Attempt("10.0.0.2", 110), 0) << "another address is not held up";
    // The attempt from 100 has just left, making room for one. The window then holds 101, 102 and
    // 160, so the next wait is 101 + 60 - 160 = 1.
    EXPECT_EQ(Limiter.Attempt("10.0.0.1", 160), 0);
    EXPECT_EQ(Limiter.Attempt("10.0.0.1", 160), 1) << "a refused attempt does not count";
    EXPECT_EQ(Limiter.Attempt("10.0.0.1", 162), 0);
}
