// The hub's pads and the places it answers for: course areas, pads, the return
// point, and which pad a player stands at. All of it reads the test-course
// settings at the moment of use.
#include "Vorna/TestCourses/VNTestCourseHub.h"

#include "Vorna/Settings/VNTestCourseSettings.h"
#include "Vorna/TestCourses/VNCorridorPreview.h"
#include "Vorna/TestCourses/VNMovementCourse.h"

#include "Framework/PlayerStart.h"
#include "Net/NetReplication.h"

#include "World/ActorRegistry.h"
#include "World/SceneComponent.h"
#include "World/World.h"

#include "Object/DeveloperSettings.h"
#include "Object/Reflection.h"

#include "Core/Format.h"

#include <cmath>

VN_IMPLEMENT_CLASS(AVNTestCourseHub, VN_FIELD(Loaded))
VN_REPLICATION(AVNTestCourseHub, VN_REP(Loaded).Notify(&ThisClass::OnRep_Loaded))

namespace
{
const FColor Violet(200, 160, 255, 255);
const FColor White(255, 255, 255, 255);
const FLinearColor PadTint(0.6f, 0.3f, 1.0f, 1.0f);
constexpr float HubYaw = 180.0f;

const UVNTestCourseSettings& Courses()
{
    return *GetDefault<UVNTestCourseSettings>();
}

int32 NumCourses()
{
    return static_cast<int32>(Courses().Courses.size());
}

// The root component's place, or the world's origin for an actor without a root.
FVector PlaceOf(const AActor* Who)
{
    const USceneComponent* Root = Who->GetRootComponent();
    return Root ? Root->GetComponentLocation() : FVector(0.0, 0.0, 0.0);
}

// A cylinder around the pad: the range counts sideways only and includes its edge, while the
// height limit excludes it.
bool Within(const FVector& Pad, const FVector& Who, double Range, double HeightReach)
{
    return FVector::Dist2D(Pad, Who) <= Range && std::abs(Pad.Z - Who.Z) < HeightReach;
}

// The first exit whose pad is in reach; exits are few and found through the registry.
AVNTestCourseExit* ExitNear(const UWorld& World, const FVector& Who, double Range)
{
    // Wide enough to take in the cylinder's corners; Within then makes the exact choice.
    const double Reach = std::hypot(Range, AVNTestCourseHub::PadHeightReach);
    if (const UActorRegistry* Registry = World.GetActorRegistry())
    {
        for (AVNTestCourseExit* Exit : Registry->FindNear<AVNTestCourseExit>(Who, Reach))
        {
            if (Within(Exit->GetActorLocation(), Who, Range, AVNTestCourseHub::PadHeightReach))
            {
                return Exit;
            }
        }
    }
    return nullptr;
}
} // namespace

AVNTestCourseHub::AVNTestCourseHub()
{
    bCanEverTick = true;
    TickInterval = FallCheckInterval;
    bReplicates = true;
    bAlwaysRelevant = true;
    NetUpdateFrequency = 2.0f;
}

void AVNTestCourseHub::BuildPieces()
{
    const UVNTestCourseSettings& Settings = Courses();
    // With the courses turned off the hub shows no pads, and FindPad answers for none.
    if (!Settings.bTestCourses)
    {
        return;
    }
    // The middle of the row, as long as 200 is half of PadSpacing; ReturnPoint relies on the same
    // figure. Three courses put the sign at Y = 400.
    const double Middle = 200.0 * (NumCourses() - 1);
    AddLabel(FVector(0.0, Middle, 380.0), "TEST COURSES", 90.0f, Violet, HubYaw);
    for (int32 Index = 0; Index < NumCourses(); ++Index)
    {
        const double Y = PadSpacing * Index;
        AddCylinder(FVector(0.0, Y, 2.0), PadDiameter, PadTint);
        AddLabel(FVector(0.0, Y, 222.0), "E: " + Settings.Courses[Index].Name, 40.0f, White, HubYaw);
    }
}

bool AVNTestCourseHub::GetRegistryBounds(FBox& OutBounds) const
{
    OutBounds = FBox(GetActorLocation(), GetActorLocation());
    return true;
}

// The first hub the registry lists, or null without a world, a registry or a hub.
AVNTestCourseHub* AVNTestCourseHub::Find(const UWorld* World)
{
    const UActorRegistry* Registry = World ? World->GetActorRegistry() : nullptr;
    if (!Registry)
    {
        return nullptr;
    }
    const std::vector<AVNTestCourseHub*> Hubs = Registry->GetAll<AVNTestCourseHub>();
    return Hubs.empty() ? nullptr : Hubs.front();
}

// The settings are in metres and the result in centimetres. With a spacing of 300 and an origin of
// 1000, course 2 starts at X = 160000. Y and Z are 0 wherever the hub stands.
FVector AVNTestCourseHub::CourseOrigin(int32 Index) const
{
    const UVNTestCourseSettings& Settings = Courses();
    // Single precision, as the settings are: every machine places a course at the same X.
    return FVector(100.0f * (static_cast<float>(Index) * Settings.CourseSpacing + Settings.CourseOriginX), 0.0, 0.0);
}

// A square around the hub, one course spacing wide: 300 m gives 15000 cm to each side. The height
// limits are measured from the world's zero, not from the hub, and the lower one lies below the
// fall line so that a falling player still counts as inside.
bool AVNTestCourseHub::IsInHubArea(const FVector& Point) const
{
    const UVNTestCourseSettings& Settings = Courses();
    const double HalfWidth = 50.0 * Settings.CourseSpacing;
    const double Bottom = -100.0 * Settings.FallDepth - AreaBelowFallLine;
    const FVector Hub = GetActorLocation();
    return Point.Z > Bottom && Point.Z < AreaTop && std::abs(Point.X - Hub.X) < HalfWidth &&
           std::abs(Point.Y - Hub.Y) < HalfWidth;
}

// The player start nearest the hub, or ReturnPoint when there is none.
FVector AVNTestCourseHub::StartAgainPoint() const
{
    const UActorRegistry* Registry = GetWorld() ? GetWorld()->GetActorRegistry() : nullptr;
    const APlayerStart* Start = Registry ? Registry->FindNearest<APlayerStart>(GetActorLocation()) : nullptr;
    return Start ? Start->GetActorLocation() : ReturnPoint();
}

// The course whose area holds the point, or -1. Areas are one spacing wide and centred on their
// origins, so neighbours touch without overlapping; a spacing of 300 and an origin of 1000 give
// course 0 the X range 85000 to 115000. A point exactly on a border belongs to neither side.
int32 AVNTestCourseHub::CourseAt(const FVector& Point) const
{
    const UVNTestCourseSettings& Settings = Courses();
    const double HalfWidth = 50.0 * Settings.CourseSpacing;
    const double Bottom = -100.0 * Settings.FallDepth - AreaBelowFallLine;
    // Written as negated ranges, so a coordinate that is not a number is turned away here too.
    if (!(Point.Z > Bottom && Point.Z < AreaTop) || !(std::abs(Point.Y) < HalfWidth))
    {
        return -1;
    }
    for (int32 Index = 0; Index < NumCourses(); ++Index)
    {
        if (std::abs(Point.X - CourseOrigin(Index).X) < HalfWidth)
        {
            return Index;
        }
    }
    return -1;
}

// Uses the same spacing as BuildPieces, so the place tested is the disc the player sees, even when
// the hub is turned.
FVector AVNTestCourseHub::PadAt(int32 Index) const
{
    return GetActorTransform().TransformPosition(FVector(0.0, PadSpacing * Index, 0.0));
}

FVector AVNTestCourseHub::ReturnPoint() const
{
    return GetActorTransform().TransformPosition(FVector(-400.0, 200.0 * (NumCourses() - 1), 0.0));
}

// Tells which pad the actor stands at. OutCourse is the course's index for a hub pad, -1 for an
// exit and -2 for the corridor preview, so callers must handle the negative values before using it
// as an index. Hub pads are tried first, then the preview, then exits, and the first in reach
// wins. On false both outputs are left untouched.
bool AVNTestCourseHub::FindPad(const AActor* Who, int32& OutCourse, std::string& OutName)
{
    const UVNTestCourseSettings& Settings = Courses();
    UWorld* World = Who ? Who->GetWorld() : nullptr;
    if (!World || !Settings.bTestCourses)
    {
        return false;
    }
    // PadRange is in metres; the distances below are in centimetres.
    const double Range = 100.0 * Settings.PadRange;
    const FVector Here = PlaceOf(Who);
    if (const AVNTestCourseHub* Hub = Find(World))
    {
        for (int32 Index = 0; Index < NumCourses(); ++Index)
        {
            if (Within(Hub->PadAt(Index), Here, Range, PadHeightReach))
            {
                OutCourse = Index;
                OutName = Settings.Courses[Index].Name;
                return true;
            }
        }
    }
    if (AVNCorridorPreview::FindNear(World, Here, static_cast<float>(Range)))
    {
        OutCourse = -2;
        OutName = "a new corridor";
        return true;
    }
    if (ExitNear(*World, Here, Range))
    {
        OutCourse = -1;
        OutName = "back to the main map";
        return true;
    }
    return false;
}
