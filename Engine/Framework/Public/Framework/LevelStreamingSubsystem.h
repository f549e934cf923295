// ULevelStreamingSubsystem: steps every level instance of its world once a frame,
// after the world's actors have ticked, until each has loaded or failed. It
// holds the instances weakly; the world owns them.
#pragma once
#include "World/Subsystems.h"

#include "Object/WeakObjectPtr.h"

#include <vector>

class ULevelStreamingDynamic;

class ULevelStreamingSubsystem : public UTickableWorldSubsystem
{
    VN_CLASS(ULevelStreamingSubsystem, UTickableWorldSubsystem)
public:
    void Add(ULevelStreamingDynamic* Instance);
    void Tick(float DeltaSeconds) override;
    // Instances still loading.
    int32 NumLoading() const { return static_cast<int32>(Loading.size()); }

private:
    std::vector<TWeakObjectPtr<ULevelStreamingDynamic>> Loading;
};
