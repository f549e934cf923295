// FVNSmithGuard: the server's guard of one smith's requests. The smith
// component owns it and asks it before it changes a bar: the station the smith
// took and whether the smith still stands in reach of it, the blow's cooldown
// with its tolerance, the grinding time the server's clock allows, and the
// numbers a client sent. It also keeps the smith's repeated lines from showing
// too often. Server only; it holds the smithy weakly (the world may end it).
#pragma once
#include "Vorna/Crafting/VNSmithTypes.h"

#include "Object/WeakObjectPtr.h"

#include <initializer_list>

class AActor;
class AVNSmithy;
struct FVNBarPose;

class FVNSmithGuard
{
public:
    // Grinding time a smith may bank ahead of the server's clock, seconds: a chunk's worth
    // and a little for a late packet, so sending faster never grinds faster.
    static constexpr double GrindBankSeconds = 0.4;
    // The longest chunk of grinding one call may claim.
    static constexpr float MaxGrindChunk = 0.3f;

    // The smithy whose anvil or wheel the smith took; none once it left.
    void TakeStationAt(AVNSmithy& Smithy) { WorkSmithy = &Smithy; }
    void Leave() { WorkSmithy = nullptr; }
    AVNSmithy* GetWorkSmithy() const { return WorkSmithy.Get(); }
    // Another station of the same forge may lie nearer: the one worked at must still be within reach.
    bool InReachOf(const AActor* Smith, EVNStation Station) const;

    // The client waits the full cooldown; the server allows a quarter less for jitter.
    bool IsBlowDue(double Now) const;
    void NoteBlow(double Now) { LastBlowAt = Now; }
    // The next blow is due at once (a test's or a tuning aid's fresh start).
    void ForgetBlows() { LastBlowAt = -1000.0; }
    // Grinding seconds the server's clock allows for a chunk that claims Seconds.
    float GrantGrindSeconds(float Seconds, double Now);

    // The repeated lines show at most every few seconds: whether one may show now, and that it did.
    bool IsTooThinLineDue(double Now) const;
    void NoteTooThinLine(double Now) { LastTooThinAt = Now; }
    // True, and noted, when the wrong-mode grinding line may show now.
    bool TakeGrindRefusalLine(double Now);

    // A client's numbers must all be finite: a NaN would pass clamps and reach the grid.
    static bool AllFinite(std::initializer_list<double> Values);
    static bool IsFinitePose(const FVNBarPose& Pose);

private:
    TWeakObjectPtr<AVNSmithy> WorkSmithy;
    double LastBlowAt = -1000.0;
    double LastTooThinAt = -1000.0;
    double LastGrindRefusalAt = -1000.0;
    // The grinding time banked and when it was last topped up from the server's clock.
    double GrindBank = 0.0;
    double LastGrindAt = -1000.0;
};
