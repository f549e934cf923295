// Invariant checks: VN_CHECK stops the process with where and what, VN_ENSURE
// reports a call site once and lets the caller step around the error.
#include "Core/Check.h"
#include "Core/Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace
{
int32 CountEnsureErrors(const FLogCapture& Logs)
{
    int32 Count = 0;
    for (const FLogLine& Line : Logs.Lines())
    {
        Count += Line.Category == "LogCore" && Line.Verbosity == ELogVerbosity::Error &&
                 Line.Message.find("Ensure failed") != std::string::npos;
    }
    return Count;
}

// One call site, reached as often as a caller likes.
bool GuardedStep(const int* Target)
{
    if (!VN_ENSURE(Target != nullptr))
    {
        return false;
    }
    return *Target > 0;
}
} // namespace

#if !(defined(VORNA_SHIPPING) && VORNA_SHIPPING)
TEST(Check, AHoldingCheckEvaluatesItsConditionOnceAndGoesOn)
{
    int32 Evaluations = 0;
    VN_CHECK(++Evaluations == 1);
    VN_CHECKF(++Evaluations == 2, "evaluated %d times", Evaluations);
    EXPECT_EQ(Evaluations, 2);
}

TEST(CheckDeathTest, AFailingCheckAbortsNamingTheConditionFileAndLine)
{
    const int32 Value = 2;
    EXPECT_EXIT(VN_CHECK(Value > 3), testing::KilledBySignal(SIGABRT),
                "Check failed: Value > 3 at .*CheckTests\\.cpp:[0-9]+");
    EXPECT_EXIT(VN_CHECKF(Value > 3, "value %d is too small", Value), testing::KilledBySignal(SIGABRT),
                "Check failed: Value > 3 at .*CheckTests\\.cpp:[0-9]+: value 2 is too small");
}
#endif

TEST(Ensure, YieldsItsConditionAndReportsEachCallSiteOnce)
{
    FLogCapture Logs;
    const int Positive = 4;
    EXPECT_TRUE(GuardedStep(&Positive));
    EXPECT_EQ(CountEnsureErrors(Logs), 0);

    for (int32 Attempt = 0; Attempt < 3; ++Attempt)
    {
        EXPECT_FALSE(GuardedStep(nullptr));
    }
    EXPECT_EQ(CountEnsureErrors(Logs), 1);
    EXPECT_TRUE(Logs.ContainsFragment("LogCore", "Target != nullptr at "));
    EXPECT_TRUE(Logs.ContainsFragment("LogCore", "CheckTests.cpp:"));

    // Another call site has its own report.
    int32 Evaluations = 0;
    EXPECT_FALSE(VN_ENSURE(++Evaluations < 0));
    EXPECT_EQ(Evaluations, 1);
    EXPECT_EQ(CountEnsureErrors(Logs), 2);
}
