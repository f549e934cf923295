// Drives the engine's HTTP layer from a test the way the game loop does:
// the core ticker each pass, then a short wait for network activity.
#pragma once
#include "Http/HttpManager.h"

#include "World/Ticker.h"

#include <chrono>
#include <functional>
#include <thread>

// True once Done answers true; false when MaxSeconds of real time pass first.
inline bool PumpHttpUntil(const std::function<bool()>& Done, double MaxSeconds = 5.0)
{
    const auto Start = std::chrono::steady_clock::now();
    while (!Done())
    {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() > MaxSeconds)
        {
            return false;
        }
        FTSTicker::GetCoreTicker().Tick(0.01f);
        if (Done())
        {
            return true;
        }
        if (FHttpManager::Get().GetNumPending() > 0)
        {
            FHttpManager::Get().WaitForActivity(0.005);
        }
        else
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}
