/*
 * Declares the LogHttp category, which HttpManager.cpp defines and logs to.
 */
#pragma once
#include "Core/Log.h"

VN_DECLARE_LOG_CATEGORY_EXTERN(LogHttp);
