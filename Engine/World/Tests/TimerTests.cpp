/*
 * Drives FTimerManager and FTSTicker by hand and checks which callbacks ran, how often and in what
 * order. FTimerManager::Tick takes an absolute time, so the values given to one manager never go
 * down, while FTSTicker::Tick takes the length of a frame. The callbacks capture local counters by
 * reference, so those locals must stay alive for as long as the manager may still fire.
 */
#include "WorldTestTypes.h"

#include "World/Ticker.h"

#include <gtest/gtest.h>

TEST(Timers, LoopingAndOneShotTimersFireOnWorldTime)
{
    FTimerManager Timers;
    int Loops = 0;
    int Once = 0;
    FTimerHandle Loop;
    FTimerHandle Single;
    Timers.SetTimer(Loop, nullptr, [&] { ++Loops; }, 15.0f, true);
    Timers.SetTimer(Single, nullptr, [&] { ++Once; }, 2.0f, false);
    Timers.Tick(1.9);
    EXPECT_EQ(Once, 0);
    Timers.Tick(2.0);
    EXPECT_EQ(Once, 1);
    EXPECT_FALSE(Timers.IsTimerActive(Single));
    // Times are points, not steps: the loop fires at 15.0 and has a full period left. Read as
    // steps, the ticks would add up to 18.9 and leave 11.1.
    Timers.Tick(15.0);
    EXPECT_EQ(Loops, 1);
    EXPECT_NEAR(Timers.GetTimerRemaining(Loop), 15.0f, 1e-4);
    // A long frame fires a looping timer once per period that passed.
    Timers.Tick(60.0);
    // The due times 30, 45 and 60 all fall within this tick, so three runs join the one at 15.
    EXPECT_EQ(Loops, 4);
    Timers.ClearTimer(Loop);
    EXPECT_FALSE(Loop.IsValid());
    Timers.Tick(100.0);
    EXPECT_EQ(Loops, 4);
}

TEST(Timers, ATimerWhoseObjectIsGoneIsDroppedUnfired)
{
    FTimerManager Timers;
    UObject* Owner = NewObject<UObject>();
    int Fired = 0;
    FTimerHandle Handle;
    Timers.SetTimer(Handle, Owner, [&] { ++Fired; }, 1.0f, true);
    // By 5.0 a live owner would have seen five runs. With the owner gone the timer is removed, not
    // just skipped, so the count below is 0.
    Owner->DestroyObject();
    Timers.Tick(5.0);
    EXPECT_EQ(Fired, 0);
    EXPECT_EQ(Timers.NumActiveTimers(), 0);
}

TEST(Timers, NextTickTimersSetDuringATickWaitForTheNextOne)
{
    FTimerManager Timers;
    int Fired = 0;
    // Declared before it is assigned, so that the lambda can capture it by reference and schedule
    // itself again.
    std::function<void()> Again;
    Again = [&] {
        ++Fired;
        Timers.SetTimerForNextTick(nullptr, Again);
    };
    Timers.SetTimerForNextTick(nullptr, Again);
    Timers.Tick(0.0);
    Timers.Tick(0.0);
    // One run for each tick, although both ticks pass the same time. If a timer set inside the
    // callback ran in the same tick, the count would pass 2.
    EXPECT_EQ(Fired, 2);
}

TEST(Timers, TimersDieWithTheirWorldAndZeroRateClears)
{
    UWorld* World = UWorld::CreateWorld("Timers", ENetMode::Standalone, nullptr);
    World->BeginPlay();
    int Fired = 0;
    FTimerHandle Handle;
    World->GetTimerManager().SetTimer(Handle, nullptr, [&] { ++Fired; }, 1.0f, true);
    // A rate of zero removes the timer the handle already names and invalidates the handle,
    // instead of arming a new one.
    World->GetTimerManager().SetTimer(Handle, nullptr, [&] { ++Fired; }, 0.0f, true);
    EXPECT_FALSE(Handle.IsValid());
    World->GetTimerManager().SetTimer(Handle, nullptr, [&] { ++Fired; }, 1.0f, true);
    World->EndPlay(EEndPlayReason::LevelTransition);
    EXPECT_EQ(World->GetTimerManager().NumActiveTimers(), 0);
    World->DestroyWorld();
    EXPECT_EQ(Fired, 0);
}

TEST(Ticker, RunsEachFrameHonoursDelaysAndDropsCallbacksThatSayStop)
{
    FTSTicker Ticker;
    int Every = 0;
    int Delayed = 0;
    int Twice = 0;
    Ticker.AddTicker([&](float) { ++Every; return true; });
    // Four frames of 0.25 reach the 1.0 delay, and the fifth only starts the next wait, hence one
    // run in five frames.
    Ticker.AddTicker([&](float) { ++Delayed; return true; }, 1.0f);
    // Returns true at the first run (1 < 2) and false at the second (2 < 2), which drops it.
    FTSTickerHandle Removed = Ticker.AddTicker([&](float) { return ++Twice < 2; });
    for (int Frame = 0; Frame < 5; ++Frame)
    {
        Ticker.Tick(0.25f);
    }
    EXPECT_EQ(Every, 5);
    EXPECT_EQ(Delayed, 1);
    EXPECT_EQ(Twice, 2);
    // This ticker has already dropped itself, so removing it again must leave the other two alone.
    Ticker.RemoveTicker(Removed);
    EXPECT_EQ(Ticker.NumTickers(), 2);
}

TEST(Timers, ATinyPeriodCannotKeepATickSpinning)
{
    FTimerManager Timers;
    int Fired = 0;
    FTimerHandle Handle;
    // Adding 1e-30 to a time near 1e9 does not change a double, so stepping the due time by the
    // period would never catch up. Only the cap on fires ends the tick.
    Timers.SetTimer(Handle, nullptr, [&] { ++Fired; }, 1e-30f, true);
    Timers.Tick(1e9);
    EXPECT_LE(Fired, FTimerManager::MaxFiresPerTick);
    EXPECT_GT(Fired, 0);
    const int AfterFirst = Fired;
    Timers.Tick(1e9 + 1.0);
    EXPECT_LE(Fired - AfterFirst, FTimerManager::MaxFiresPerTick);
}

TEST(Timers, DueTimersFireSoonestFirstSetOrderBreakingTiesAndCallbacksMayReshapeTheQueue)
{
    FTimerManager Timers;
    std::vector<std::string> Fired;
    FTimerHandle Late;
    FTimerHandle First;
    FTimerHandle Second;
    FTimerHandle Third;
    FTimerHandle Added;
    Timers.SetTimer(Late, nullptr, [&] { Fired.push_back("late"); }, 3.0f, false);
    Timers.SetTimer(First, nullptr, [&] {
        Fired.push_back("first");
        // Clears one due later this tick; adds one due now, which still fires this tick.
        Timers.ClearTimer(Late);
        // The last argument is the first delay. Zero makes it due at this tick's time, 5.0, so it
        // runs after the loop's runs at 2.0 and 4.0.
        Timers.SetTimer(Added, nullptr, [&] { Fired.push_back("added"); }, 1.0f, false, 0.0f);
    }, 1.0f, false);
    Timers.SetTimer(Second, nullptr, [&] { Fired.push_back("tie"); }, 1.0f, false);
    Timers.SetTimer(Third, nullptr, [&] { Fired.push_back("loop"); }, 2.0f, true);
    Timers.SetTimerForNextTick(nullptr, [&] { Fired.push_back("next tick"); });
    Timers.Tick(5.0);
    const std::vector<std::string> Expected = {"next tick", "first", "tie", "loop", "loop", "added"};
    EXPECT_EQ(Fired, Expected);
    EXPECT_FALSE(Timers.IsTimerActive(Late));
    // The loop ran at 2.0 and 4.0 and is next due at 6.0, one second after the tick.
    EXPECT_NEAR(Timers.GetTimerRemaining(Third), 1.0f, 1e-4);
    EXPECT_EQ(Timers.NumActiveTimers(), 1);
}

TEST(Timers, AnObjectsTimersClearWithoutTouchingOthersAndResetTimersLeaveNothingBehind)
{
    FTimerManager Timers;
    std::vector<UObject*> Owners;
    std::vector<int> Fires(3, 0);
    std::vector<FTimerHandle> Handles(6);
    for (int Index = 0; Index < 3; ++Index)
    {
        Owners.push_back(NewObject<UObject>());
        Timers.SetTimer(Handles[Index * 2], Owners.back(), [&Fires, Index] { ++Fires[Index]; }, 1.0f, true);
        Timers.SetTimer(Handles[Index * 2 + 1], Owners.back(), [&Fires, Index] { ++Fires[Index]; }, 2.0f, false);
    }
    Timers.ClearAllTimersForObject(Owners[1]);
    EXPECT_EQ(Timers.NumActiveTimers(), 4);
    // A long timer set again every frame, as a countdown restarted by each hit.
    FTimerHandle Restarted;
    for (int Frame = 0; Frame < 500; ++Frame)
    {
        Timers.SetTimer(Restarted, Owners[2], [&Fires] { Fires[2] += 100; }, 60.0f, false);
    }
    Timers.Tick(2.0);
    EXPECT_EQ(Fires, (std::vector<int>{3, 0, 3}));
    // Left are the loops of owners 0 and 2 and one restarted timer. Had each of the 500 calls
    // added a timer, this count would show it, as none is due by 2.0.
    EXPECT_EQ(Timers.NumActiveTimers(), 3);
    Timers.ClearAllTimersForObject(Owners[2]);
    EXPECT_FALSE(Timers.IsTimerActive(Restarted));
    EXPECT_TRUE(Timers.IsTimerActive(Handles[0]));
    for (UObject* Owner : Owners)
    {
        Owner->DestroyObject();
    }
}
