#include "Vorna/UI/VNHUD.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(AVNHUD)
