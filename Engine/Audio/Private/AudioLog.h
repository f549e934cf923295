// The audio layer's log category.
#pragma once
#include "Core/Log.h"

VN_DECLARE_LOG_CATEGORY_EXTERN(LogAudio);
