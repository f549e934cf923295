// What every loopback test of the world game starts from: the shipped settings
// with accounts and saving off, a plain command line, the network version reset
// and the game module started, and harness options naming the world game mode.
// The caller keeps the scope until its harness is gone.
#pragma once
#include "Settings/SettingsTestSupport.h"

#include "Framework/NetTestHarness.h"

#include <memory>

std::unique_ptr<FSettingsDefaultsScope> StartLoopbackGameSettings();
FNetTestHarnessOptions WorldGameHarnessOptions();
