// What every loopback test of the world game starts from: the shipped settings
// with accounts and saving off, a plain command line, the network version reset
// and the game module started, and harness options naming the world game mode.
// The caller keeps the scope until its harness is gone. FTwoPlayerLoopbackTest
// is the fixture most of them share: Ann and Bob joined to a world game server.
#pragma once
#include "Settings/SettingsTestSupport.h"

#include "Framework/NetTestHarness.h"

#include <gtest/gtest.h>

#include <memory>

std::unique_ptr<FSettingsDefaultsScope> StartLoopbackGameSettings();
FNetTestHarnessOptions WorldGameHarnessOptions();

// Ann (player 0) and Bob (player 1) joined over the loopback. A fixture that needs more (their
// pawns, a few frames more) waits for it after calling SetUp and checking HasFatalFailure().
class FTwoPlayerLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // For settings that must hold before the server starts; the defaults are already the loopback's.
    virtual void AdjustSettings() {}

public:
    std::unique_ptr<FSettingsDefaultsScope> Scope;
    std::unique_ptr<FNetTestHarness> Harness;
};
