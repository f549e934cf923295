/*
 * Checks name identity, case-insensitive text helpers, printf-style formatting and log filtering.
 * The logging tests share one category defined at file scope, and its verbosity outlives any
 * single test. A test that raises the level therefore has to put it back before it ends.
 */
#include "Core/Format.h"
#include "Core/Log.h"
#include "Core/Name.h"
#include "Core/StringUtil.h"

#include <gtest/gtest.h>

TEST(Names, CompareWithoutRegardToCaseAndKeepTheFirstSpelling)
{
    const FName North("North");
    EXPECT_EQ(North, FName("north"));
    // Spelling belongs to the shared name, so a later "NORTH" prints as the "North" made above.
    EXPECT_EQ(FName("NORTH").ToString(), "North");
    EXPECT_NE(North, FName("South"));
}

TEST(Names, EmptyAndNoneAreTheSameName)
{
    EXPECT_TRUE(FName().IsNone());
    EXPECT_TRUE(FName("").IsNone());
    EXPECT_TRUE(FName("none").IsNone());
    EXPECT_EQ(FName().ToString(), "None");
}

TEST(Text, CaseInsensitiveCompareFindAndTrim)
{
    EXPECT_TRUE(VNString::EqualsIgnoreCase("Pathway.Challenge", "pathway.CHALLENGE"));
    EXPECT_LT(VNString::CompareIgnoreCase("apple", "Banana"), 0);
    // When one text is a prefix of the other, the shorter sorts first.
    EXPECT_LT(VNString::CompareIgnoreCase("ab", "ABC"), 0);
    EXPECT_EQ(VNString::FindIgnoreCase("Key=Zone=North", "zone="), 4u);
    EXPECT_EQ(VNString::FindIgnoreCase("abc", "abcd"), std::string::npos);
    EXPECT_EQ(VNString::Trim(" \t secret \r\n"), "secret");
    EXPECT_EQ(VNString::Trim("   "), "");
    // The empty piece between the two separators is dropped, but the blank in " c" stays because
    // pieces are not trimmed.
    EXPECT_EQ(VNString::Split("a;;b; c", ";"), (std::vector<std::string>{"a", "b", " c"}));
}

TEST(Text, PrintfFormatsLongTextAndNumberForms)
{
    const std::string Long(1000, 'x');
    EXPECT_EQ(VNPrintf("<%s>", Long.c_str()).size(), 1002u);
    EXPECT_EQ(VNPrintf("%.9f", 0.1), "0.100000000");
    EXPECT_EQ(VNPrintf("%.17g", 0.1), "0.10000000000000001");
    EXPECT_EQ(VNPrintf("%g", 1.5), "1.5");
    // 2.5 is exact in binary, so this is a true tie, and it rounds to the even digit.
    EXPECT_EQ(VNPrintf("%.0f", 2.5), "2");
}

VN_DEFINE_LOG_CATEGORY(LogTestCategory, Log, VeryVerbose);

TEST(Logging, LogAndAboveShowByDefaultVerboseOnlyWhenRaised)
{
    FLogCapture Capture;
    VN_LOG(LogTestCategory, Warning, "refused %d", 1);
    VN_LOG(LogTestCategory, Log, "event");
    VN_LOG(LogTestCategory, Verbose, "hop");
    EXPECT_TRUE(Capture.Contains("LogTestCategory", ELogVerbosity::Warning, "refused 1"));
    EXPECT_TRUE(Capture.Contains("LogTestCategory", ELogVerbosity::Log, "event"));
    // A fragment match is the wider check for absence: no captured line of the category may hold
    // the text at all.
    EXPECT_FALSE(Capture.ContainsFragment("LogTestCategory", "hop"));

    std::string Error;
    ASSERT_TRUE(FLog::SetCategoryVerbosity("logtestcategory", "verbose", Error));
    VN_LOG(LogTestCategory, Verbose, "hop");
    EXPECT_TRUE(Capture.Contains("LogTestCategory", ELogVerbosity::Verbose, "hop"));
    // Without this reset the category would stay at Verbose for later tests in the same process.
    LogTestCategory.SetVerbosity(ELogVerbosity::Log);
}

TEST(Logging, UnknownCategoryOrVerbosityIsAClearError)
{
    std::string Error;
    EXPECT_FALSE(FLog::SetCategoryVerbosity("LogNoSuch", "Log", Error));
    EXPECT_EQ(Error, "Unknown log category: LogNoSuch");
    EXPECT_FALSE(FLog::SetCategoryVerbosity("LogTestCategory", "Loud", Error));
    EXPECT_EQ(Error, "Unknown verbosity: Loud");
}
