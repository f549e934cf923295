// How a setting is declared once. Every settings class, and every list entry
// structure whose fields an admin may change, lists its fields in one macro, a
// line per field in declaration order (each line of the real macro ends in a
// backslash):
//
//   #define VN_DROP_SETTINGS(NUMBER, INTEGER, BOOL, ENUM, FIELD)
//       NUMBER(MinRadius, 0, "Half circle", AtLeast(0), Slider(0, 100), "...")
//       BOOL(bAvoidWater, true, "Valid ground", "...")
//       FIELD(FSoftObjectPath, PortalMaterial)
//
//   NUMBER(Name, Default, Group, Clamp, Slider, Description)   a float with a catalogue row
//   INTEGER(Name, Default, Group, Clamp, Slider, Description)  an int32 with a catalogue row
//   BOOL(Name, Default, Group, Description)                    a bool with a catalogue row
//   ENUM(Type, Name, Default, Group, Description)              an enum with a catalogue row
//   FIELD(Type, Name[, Default])                               filled from the ini only, no row
//
// Group is the heading the admin panel lists the row under; Clamp (NoLimit,
// AtLeast(Min) or Between(Min, Max)) the hard limits of a value set by key; Slider
// (Slider(Min, Max)) the admin panel's range. From the one list:
//   VN_SETTING_MEMBERS(List)  in the class body: the members with their defaults;
//   VN_SETTING_FIELDS(List)   in VN_IMPLEMENT_CLASS/STRUCT: the field table that ini
//                             loading, JSON and the catalogue's lookups read;
//   VN_SETTING_ROWS(List)     the catalogue's rows (VNSettingSections.cpp).
// Inside a list only /* */ comments work: a // comment swallows the lines after it.
#pragma once

#define VN_SETTING_MEMBER_NUMBER(Name, Default, ...) float Name = Default;
#define VN_SETTING_MEMBER_INTEGER(Name, Default, ...) int32 Name = Default;
#define VN_SETTING_MEMBER_BOOL(Name, Default, ...) bool Name = Default;
#define VN_SETTING_MEMBER_ENUM(Type, Name, Default, ...) Type Name = Default;
#define VN_SETTING_MEMBER_FIELD(Type, Name, ...) Type Name __VA_OPT__(= __VA_ARGS__);

#define VN_SETTING_MEMBERS(List)                                                                                      \
    List(VN_SETTING_MEMBER_NUMBER, VN_SETTING_MEMBER_INTEGER, VN_SETTING_MEMBER_BOOL, VN_SETTING_MEMBER_ENUM,          \
         VN_SETTING_MEMBER_FIELD)

#define VN_SETTING_FIELD_OF(Name, ...) VN_FIELD(Name),
#define VN_SETTING_FIELD_OF_TYPED(Type, Name, ...) VN_FIELD(Name),

#define VN_SETTING_FIELDS(List)                                                                                       \
    List(VN_SETTING_FIELD_OF, VN_SETTING_FIELD_OF, VN_SETTING_FIELD_OF, VN_SETTING_FIELD_OF_TYPED,                    \
         VN_SETTING_FIELD_OF_TYPED)

#define VN_SETTING_ROW_NUMBER(Name, Default, Group, Clamp, Slider, Description)                                       \
    Vorna::SettingRows::Numeric(Vorna::SettingKind::Number, #Name, Group, Clamp, Slider, Description),
#define VN_SETTING_ROW_INTEGER(Name, Default, Group, Clamp, Slider, Description)                                      \
    Vorna::SettingRows::Numeric(Vorna::SettingKind::Integer, #Name, Group, Clamp, Slider, Description),
#define VN_SETTING_ROW_BOOL(Name, Default, Group, Description)                                                        \
    Vorna::SettingRows::Plain(Vorna::SettingKind::Bool, #Name, Group, Description),
#define VN_SETTING_ROW_ENUM(Type, Name, Default, Group, Description)                                                  \
    Vorna::SettingRows::Plain(Vorna::SettingKind::Enum, #Name, Group, Description),
#define VN_SETTING_NO_ROW(...)

#define VN_SETTING_ROWS(List)                                                                                         \
    List(VN_SETTING_ROW_NUMBER, VN_SETTING_ROW_INTEGER, VN_SETTING_ROW_BOOL, VN_SETTING_ROW_ENUM, VN_SETTING_NO_ROW)
