/*
 * Keeps the level instances that are still loading, updates them on each tick, then drops those
 * that have finished or no longer exist. Entries are weak, so being queued does not keep an
 * instance alive.
 */
#include "Framework/LevelStreamingSubsystem.h"

#include "Framework/LevelStreamingDynamic.h"

#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(ULevelStreamingSubsystem)

void ULevelStreamingSubsystem::Add(ULevelStreamingDynamic* Instance)
{
    if (Instance && !Instance->IsFinished())
    {
        Loading.emplace_back(Instance);
    }
}

void ULevelStreamingSubsystem::Tick(float /*DeltaSeconds*/)
{
    // By index: a finished load may start another (its handler loads the next course).
    for (size_t I = 0; I < Loading.size(); ++I)
    {
        // Taken out of the list before Update, which may grow Loading and move its elements.
        if (ULevelStreamingDynamic* Instance = Loading[I].Get())
        {
            Instance->Update();
        }
    }
    std::erase_if(Loading, [](const TWeakObjectPtr<ULevelStreamingDynamic>& Weak) {
        const ULevelStreamingDynamic* Instance = Weak.Get();
        return !Instance || Instance->IsFinished();
    });
}
