// The game's log categories, one per area. Each logs at Log and above by
// default and can be raised up to VeryVerbose at run time.
#pragma once
#include "Core/Log.h"

VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaPlayer);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaMove);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaJoin);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaAdmin);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaAdminLogin);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaForge);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaCreature);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaAccounts);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaPlayers);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaTelemetry);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaPreview);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaGreyBox);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaCourses);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaNet);
VN_DECLARE_LOG_CATEGORY_EXTERN(LogVornaTravel);
