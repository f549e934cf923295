// FNetHeldCalls: on a client, the remote calls that named objects which had
// not arrived, kept until they do (or briefly), with the calls on the same
// target that came after them, so that a target's calls keep their order.
// Owned by the client replicator; it only keeps them, the caller runs them.
#pragma once
#include "Net/NetTypes.h"

#include "Object/WeakObjectPtr.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class UObject;
struct FNetFunction;

struct FHeldCall
{
    TWeakObjectPtr<UObject> Target;
    const FNetFunction* Function = nullptr;
    std::vector<uint8> Arguments;
    std::vector<FNetId> Waiting;
    double Until = 0.0;
};

class FNetHeldCalls
{
public:
    // Whether a call on Target waits already (a new one must wait behind it).
    bool IsHeldBehind(const UObject* Target) const;
    // Keeps Call; when Max are held already the oldest is given back to be run now.
    std::optional<FHeldCall> Hold(FHeldCall Call, size_t Max);
    // The calls that may run now, in order: their target is gone, their wait is over at Now, or
    // everything they named has arrived; never one behind a call on its target that still waits.
    std::vector<FHeldCall> TakeDue(double Now, const std::function<bool(FNetId)>& HasArrived);
    void Clear() { Calls.clear(); }

private:
    std::deque<FHeldCall> Calls;
};
