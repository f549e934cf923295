/*
 * Defines the log category that the rendering code writes to.
 */
#include "Render/RenderLog.h"

VN_DEFINE_LOG_CATEGORY(LogRender, Log, VeryVerbose);
