// A part of a test game that stands on navigation (the test program links the
// Navigation module): the world's navigation builds its mesh afresh, reading
// and writing no cache folder. Header only.
#pragma once
#include "TestGame.h"

#include "Navigation/NavigationSystem.h"

namespace VNTestGame
{
inline FTestGamePart NavigationWithoutCache()
{
    return [](FTestGame& Game) {
        if (UNavigationSystemV1* Navigation = UNavigationSystemV1::Get(Game.GetWorld()))
        {
            Navigation->CacheFolder.clear();
        }
    };
}
} // namespace VNTestGame
