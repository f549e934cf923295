/*
 * Registers the test-course settings class and its course struct with reflection, fields included.
 */
#include "Vorna/Settings/VNTestCourseSettings.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UVNTestCourseSettings, VN_SETTING_FIELDS(VN_TEST_COURSE_SETTINGS))

VN_IMPLEMENT_STRUCT(FVNTestCourse, VN_SETTING_FIELDS(VN_TEST_COURSE_FIELDS))
