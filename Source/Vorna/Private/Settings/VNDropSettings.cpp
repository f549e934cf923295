/*
 * Registers the drop settings' fields for reflection from their shared list.
 */
#include "Vorna/Settings/VNDropSettings.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UVNDropSettings, VN_SETTING_FIELDS(VN_DROP_SETTINGS))
