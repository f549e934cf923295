// AVNTestCourseHub: the row of pads in the main map, one per test course of the
// test-course settings. Standing on a pad and pressing interact takes a player
// into that course, a level loaded into the running world as an instance, side
// by side along the world's X axis, on the server and on every client (the
// server replicates which it loaded). It answers which pad a player stands at
// (its own, a corridor preview's, a course exit's), returns players who fell
// out of a course to its start and those who fell off the hub to the hub's
// player start, and tells where a player in a course belongs outside it.
// Loading runs over frames: the player is moved when the course has loaded,
// and nobody else waits. The level that places it owns it; the instances
// belong to the world.
#pragma once
#include "Vorna/TestCourses/VNGreyBox.h"

#include "Object/Replicated.h"
#include "Object/WeakObjectPtr.h"

#include "Core/CoreTypes.h"
#include "Core/Vector.h"

#include <map>
#include <string>
#include <vector>

class ACharacter;
class ULevelStreamingDynamic;

class AVNTestCourseHub : public AVNGreyBox
{
    VN_CLASS(AVNTestCourseHub, AVNGreyBox)
public:
    AVNTestCourseHub();

    void BuildPieces() override;
    void Tick(float DeltaSeconds) override;
    bool GetRegistryBounds(FBox& OutBounds) const override;

    // The first hub of World; null without one (or without a world).
    static AVNTestCourseHub* Find(const UWorld* World);

    // Where course Index's level is placed, in the world (cm).
    FVector CourseOrigin(int32 Index) const;
    // The course whose area holds Point, or -1: strictly inside the square around its origin,
    // and between AreaBottom and AreaTop in height (trip corridors run far below).
    int32 CourseAt(const FVector& Point) const;
    // Pad Index in the world.
    FVector PadAt(int32 Index) const;
    // Where players come back to from a course.
    FVector ReturnPoint() const;
    // The hub's own area: the square of a course's size around the hub, at a course's heights.
    bool IsInHubArea(const FVector& Point) const;
    // Where a player who fell in the hub's area starts again: the player start nearest the hub,
    // else ReturnPoint.
    FVector StartAgainPoint() const;

    // Course Index's level instance, loading it when no load has begun; null for an index
    // outside the list or a map that is not there. It may still be loading.
    ULevelStreamingDynamic* LoadCourse(int32 Index);
    // 1.5 m in front of the course's exit pad once its level has loaded; else its origin.
    FVector CourseStart(int32 Index) const;

    // The pad Who stands at: a course's (its index and name), a corridor preview's (-2, "a new
    // corridor") or a course exit's (-1, "back to the main map"), in that order of priority.
    // False, leaving the outs alone, at none or with the test courses off.
    static bool FindPad(const AActor* Who, int32& OutCourse, std::string& OutName);
    // Server: sends Who through pad Course. A course still loading takes Who there once it has
    // loaded; a travelling player is never moved.
    void UsePad(ACharacter* Who, int32 Course);

    void OnRep_Loaded();

    // Replicated: the courses the server has loaded, each once, in loading order.
    TReplicated<TArray<int32>> Loaded;

    static constexpr double PadSpacing = 400.0;
    static constexpr double PadDiameter = 200.0;
    // A pad counts this close in height (cm); a preview's pad a little more.
    static constexpr double PadHeightReach = 300.0;
    static constexpr double PreviewHeightReach = 400.0;
    // Course areas reach this far below the fall line (one check's fall and more) and this high, cm.
    static constexpr double AreaBelowFallLine = 5000.0;
    static constexpr double AreaTop = 20000.0;
    // Checks for fallen players four times a second.
    static constexpr float FallCheckInterval = 0.25f;
    // A player is set down this far above the destination, beyond its half-height, cm.
    static constexpr double ArrivalLift = 5.0;

private:
    // Once a load has finished: logs it, replicates it and moves those waiting, or forgets it.
    void OnCourseFinished(int32 Index, ULevelStreamingDynamic* Instance);
    void SendTo(ACharacter& Who, const FVector& Destination, const std::string& Where);
    void ReturnFallenPlayers();

    // Per machine: the level instances begun here, by course index.
    std::map<int32, TWeakObjectPtr<ULevelStreamingDynamic>> Instances;
    struct FArrival
    {
        TWeakObjectPtr<ACharacter> Who;
        int32 Course = -1;
    };
    // Players waiting for their course to load (server).
    std::vector<FArrival> Arrivals;
};
