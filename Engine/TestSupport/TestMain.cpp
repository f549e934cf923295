// Test entry point: engine log lines stay off the console unless VORNA_TEST_LOGS=1
// (tests read them through FLogCapture instead), and the project's engine ini is
// loaded as the game's pre-init loads it.
#include "TestProject.h"

#include "Core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const char* Show = std::getenv("VORNA_TEST_LOGS");
    FLog::SetConsoleOutput(Show && std::strcmp(Show, "1") == 0);
    ::testing::InitGoogleTest(&argc, argv);
    VNTestProject::LoadEngineIni();
    return RUN_ALL_TESTS();
}
