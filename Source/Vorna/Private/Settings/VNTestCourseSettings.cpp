#include "Vorna/Settings/VNTestCourseSettings.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UVNTestCourseSettings,
    VN_FIELD(bTestCourses),
    VN_FIELD(Courses),
    VN_FIELD(CourseOriginX),
    VN_FIELD(CourseSpacing),
    VN_FIELD(FallDepth),
    VN_FIELD(PadRange))

VN_IMPLEMENT_STRUCT(FVNTestCourse,
    VN_FIELD(Name),
    VN_FIELD(Map))
