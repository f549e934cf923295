// UVNTestCourseSettings: the test courses the test-course hub offers, one pad
// each in list order, and where their levels are placed along the world's X
// axis. Loaded from the game ini only (no admin changes). Units: metres.
#pragma once
#include "Object/DeveloperSettings.h"
#include "Object/SoftPath.h"

#include "Core/CoreTypes.h"

#include <string>

// One course: the name on its pad and the level loaded as its instance.
struct FVNTestCourse
{
    VN_STRUCT(FVNTestCourse)
    std::string Name;
    FSoftObjectPath Map;
};

class UVNTestCourseSettings : public UDeveloperSettings
{
    VN_CLASS(UVNTestCourseSettings, UDeveloperSettings)
public:
    bool bTestCourses = true;
    TArray<FVNTestCourse> Courses;
    float CourseOriginX = 0.0f;
    float CourseSpacing = 0.0f;
    float FallDepth = 0.0f;
    float PadRange = 0.0f;
};
