// UVNTestCourseSettings: the test courses the test-course hub offers, one pad
// each in list order, and where their levels are placed along the world's X
// axis. Loaded from the game ini only (no admin changes). Units: metres.
#pragma once
#include "Object/DeveloperSettings.h"
#include "Object/SoftPath.h"

#include "Core/CoreTypes.h"
#include "Vorna/Settings/VNSettingDeclare.h"

#include <string>

// The fields of FVNTestCourse in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_TEST_COURSE_FIELDS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                      \
    FIELD(std::string, Name)                                                                                           \
    FIELD(FSoftObjectPath, Map)

// One course: the name on its pad and the level loaded as its instance.
struct FVNTestCourse
{
    VN_STRUCT(FVNTestCourse)
    VN_SETTING_MEMBERS(VN_TEST_COURSE_FIELDS)
};

// The fields of UVNTestCourseSettings in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_TEST_COURSE_SETTINGS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                    \
    FIELD(bool, bTestCourses, true)                                                                                    \
    FIELD(TArray<FVNTestCourse>, Courses)                                                                              \
    FIELD(float, CourseOriginX, 0)                                                                                     \
    FIELD(float, CourseSpacing, 0)                                                                                     \
    FIELD(float, FallDepth, 0)                                                                                         \
    FIELD(float, PadRange, 0)

class UVNTestCourseSettings : public UDeveloperSettings
{
    VN_CLASS(UVNTestCourseSettings, UDeveloperSettings)
public:
    VN_SETTING_MEMBERS(VN_TEST_COURSE_SETTINGS)
};
