// The hub's loading of courses and its moves: a pad's use, the arrival once a
// course has loaded, and the 4 Hz check for players who fell out of a course.
// The server decides; every machine loads the courses the server loaded.
#include "Vorna/TestCourses/VNTestCourseHub.h"

#include "Vorna/Settings/VNTestCourseSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/TestCourses/VNCorridorPreview.h"
#include "Vorna/TestCourses/VNMovementCourse.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/LevelStreamingDynamic.h"

#include "Movement/Character.h"
#include "Movement/CharacterMovementComponent.h"
#include "Physics/CapsuleComponent.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include <algorithm>

namespace
{
const UVNTestCourseSettings& Courses()
{
    return *GetDefault<UVNTestCourseSettings>();
}

// The pad codes -1 and -2 fail this as well as indexes past the end, so LoadCourse may subscript
// the settings list once it has passed.
bool IsCourse(int32 Index)
{
    return Index >= 0 && Index < static_cast<int32>(Courses().Courses.size());
}

// A player on a trip belongs to its corridor: the hub never moves one.
bool IsTravelling(const ACharacter& Who)
{
    // A character without the component counts as not travelling.
    const auto* Traveller = Who.FindComponentByClass<UVNTravellerComponent>();
    return Traveller && Traveller->Shown->bTravelling;
}
} // namespace

// Returns the course's instance whether it is loaded or still loading, so callers test
// IsLevelLoaded before sending anyone there. Repeated calls start no second load. Null means a bad
// index or a load that couldn't start.
ULevelStreamingDynamic* AVNTestCourseHub::LoadCourse(int32 Index)
{
    if (!IsCourse(Index))
    {
        return nullptr;
    }
    if (auto Found = Instances.find(Index); Found != Instances.end())
    {
        // A null entry falls through to a new load, which overwrites it below.
        if (ULevelStreamingDynamic* Instance = Found->second.Get())
        {
            return Instance;
        }
    }
    const FVNTestCourse& Course = Courses().Courses[Index];
    bool bSuccess = false;
    // The level's name depends on the index alone, so course 3 is VNTestCourse_3 on every machine.
    ULevelStreamingDynamic* Instance = ULevelStreamingDynamic::LoadLevelInstance(
        GetWorld(), Course.Map.ToString(), CourseOrigin(Index), FRotator(0.0, 0.0, 0.0), bSuccess,
        VNPrintf("VNTestCourse_%d", Index));
    if (!Instance || !bSuccess)
    {
        VN_LOG(LogVornaCourses, Warning, "Test course %d (%s): its map %s didn't load", Index, Course.Name.c_str(),
               Course.Map.ToString().c_str());
        return nullptr;
    }
    Instances[Index] = Instance;
    // The load may finish after the hub is gone; the weak pointer then makes the callback do
    // nothing.
    TWeakObjectPtr<AVNTestCourseHub> Self(this);
    Instance->OnFinished.AddLambda([Self, Index](ULevelStreamingDynamic* Done) {
        if (AVNTestCourseHub* Hub = Self.Get())
        {
            Hub->OnCourseFinished(Index, Done);
        }
    });
    return Instance;
}

// Runs on each machine when its own load ends. A client stops after the log; the server goes on to
// list the course in Loaded, which makes clients load it through OnRep_Loaded, and then moves the
// players who waited.
void AVNTestCourseHub::OnCourseFinished(int32 Index, ULevelStreamingDynamic* Instance)
{
    const FVNTestCourse& Course = Courses().Courses[Index];
    if (Instance->HasFailed())
    {
        VN_LOG(LogVornaCourses, Warning, "Test course %d (%s): its map %s didn't load", Index, Course.Name.c_str(),
               Course.Map.ToString().c_str());
        // Forgotten, so the next use tries again; nobody waiting is moved.
        Instances.erase(Index);
        std::erase_if(Arrivals, [Index](const FArrival& Arrival) { return Arrival.Course == Index; });
        return;
    }
    VN_LOG(LogVornaCourses, Log, "Test course %d (%s) loaded at %s", Index, Course.Name.c_str(),
           CourseOrigin(Index).ToString().c_str());
    if (!HasAuthority())
    {
        return;
    }
    // Listed once even if the course is loaded again later.
    if (std::find(Loaded.begin(), Loaded.end(), Index) == Loaded.end())
    {
        Loaded.Edit().push_back(Index);
    }
    // The waits are taken out of Arrivals before anyone is moved, so the list isn't walked while
    // moves are made and no wait is served twice.
    std::vector<FArrival> Waiting;
    std::erase_if(Arrivals, [&](const FArrival& Arrival) {
        const bool bHere = Arrival.Course == Index;
        if (bHere)
        {
            Waiting.push_back(Arrival);
        }
        return bHere;
    });
    for (const FArrival& Arrival : Waiting)
    {
        // During the load the player may have left or begun a trip; the wait is then dropped
        // without a move.
        if (ACharacter* Who = Arrival.Who.Get(); Who && !IsTravelling(*Who))
        {
            SendTo(*Who, CourseStart(Index), Course.Name);
        }
    }
}

// The start is 150 cm along the forward axis of the first exit found, so it turns with the exit:
// an unscaled exit at (1000, 0, 0) with a yaw of 90 gives (1000, 150, 0). Without a loaded level
// or an exit in it, the course's origin serves.
FVector AVNTestCourseHub::CourseStart(int32 Index) const
{
    const auto Found = Instances.find(Index);
    const ULevelStreamingDynamic* Instance = Found != Instances.end() ? Found->second.Get() : nullptr;
    if (Instance && Instance->IsLevelLoaded())
    {
        for (AActor* Actor : Instance->GetLoadedActors())
        {
            if (const auto* Exit = Cast<AVNTestCourseExit>(Actor))
            {
                return Exit->GetActorTransform().TransformPosition(FVector(150.0, 0.0, 0.0));
            }
        }
    }
    return CourseOrigin(Index);
}

// The whole list is walked on every change; LoadCourse hands back the courses already here, so
// only the new ones start loading.
void AVNTestCourseHub::OnRep_Loaded()
{
    for (const int32 Index : Loaded)
    {
        LoadCourse(Index);
    }
}

// Course is an index, or -1 for the way back to the pads, or -2 to reroll a corridor preview near
// the player. ReturnFallenPlayers comes through here too, so the checks below hold for fallen
// players as well.
void AVNTestCourseHub::UsePad(ACharacter* Who, int32 Course)
{
    if (!HasAuthority() || !Who || !Courses().bTestCourses || IsTravelling(*Who))
    {
        return;
    }
    if (Course == -2)
    {
        // PadRange is in metres: 2.5 gives 250 cm.
        const double Range = 100.0 * Courses().PadRange;
        if (AVNCorridorPreview* Preview = AVNCorridorPreview::FindNear(GetWorld(), Who->GetActorLocation(),
                                                                        static_cast<float>(Range)))
        {
            Preview->Reroll();
        }
        return;
    }
    if (Course == -1)
    {
        SendTo(*Who, ReturnPoint(), "the pads");
        return;
    }
    ULevelStreamingDynamic* Instance = LoadCourse(Course);
    if (!Instance)
    {
        return;
    }
    if (Instance->IsLevelLoaded())
    {
        SendTo(*Who, CourseStart(Course), Courses().Courses[Course].Name);
        return;
    }
    // Moved once the course has loaded; one wait per player, the latest pad wins.
    std::erase_if(Arrivals, [Who](const FArrival& Arrival) { return Arrival.Who.Get() == Who; });
    Arrivals.push_back({Who, Course});
}

// Destination is a point on the floor, while an actor's place is its capsule's centre. With a half
// height of 90 the centre goes 90 + ArrivalLift above it, so the feet arrive ArrivalLift clear of
// the floor. The player keeps facing the same way.
void AVNTestCourseHub::SendTo(ACharacter& Who, const FVector& Destination, const std::string& Where)
{
    VN_LOG(LogVornaCourses, Log, "%s: to %s", Who.GetName().c_str(), Where.c_str());
    const UCapsuleComponent* Capsule = Who.GetCapsuleComponent();
    const double Lift = (Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0) + ArrivalLift;
    Who.TeleportTo(Destination + FVector(0.0, 0.0, Lift), Who.GetActorRotation());
    if (UCharacterMovementComponent* Movement = Who.GetCharacterMovement())
    {
        // Without this a player who fell out would arrive still carrying the speed of the fall.
        Movement->StopMovementImmediately();
    }
}

void AVNTestCourseHub::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (HasAuthority())
    {
        ReturnFallenPlayers();
    }
}

void AVNTestCourseHub::ReturnFallenPlayers()
{
    // FallDepth is in metres below zero: 20 puts the line at z -2000.
    const double FallLine = -100.0 * Courses().FallDepth;
    // Player characters are the ones that carry a traveller; four times a second.
    for (ACharacter* Who : GetWorld()->GetActorsOfClass<ACharacter>())
    {
        if (!Who->FindComponentByClass<UVNTravellerComponent>() || IsTravelling(*Who))
        {
            continue;
        }
        const FVector Here = Who->GetActorLocation();
        // Written as a negation so that a Z that is not a number is skipped too.
        if (!(Here.Z < FallLine))
        {
            continue;
        }
        const int32 Index = CourseAt(Here);
        // Below the line but under no course: only the hub's own area sends the player to the
        // start. This path skips UsePad, so it tests bTestCourses itself.
        if (Index == -1)
        {
            if (Courses().bTestCourses && IsInHubArea(Here))
            {
                SendTo(*Who, StartAgainPoint(), "the start");
            }
            continue;
        }
        // Looked up with contains first, since the subscript alone would add an empty entry. With
        // an instance the player goes back to that course's start, waiting if it still loads;
        // without one, to the pads.
        const ULevelStreamingDynamic* Instance = Instances.contains(Index) ? Instances[Index].Get() : nullptr;
        UsePad(Who, Instance ? Index : -1);
    }
}
