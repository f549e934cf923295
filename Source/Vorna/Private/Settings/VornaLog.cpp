/*
 * Defines the Vorna log categories, which code elsewhere names as the first argument of VN_LOG, as
 * the grey boxes do with LogVornaGreyBox. All of them are given the same two levels, Log and
 * VeryVerbose, so none starts out louder than another.
 */
#include "Vorna/Settings/VornaLog.h"

VN_DEFINE_LOG_CATEGORY(LogVornaPlayer, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaMove, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaJoin, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaAdmin, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaAdminLogin, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaForge, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaCreature, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaAccounts, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaPlayers, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaTelemetry, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaPreview, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaGreyBox, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaCourses, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaNet, Log, VeryVerbose);
VN_DEFINE_LOG_CATEGORY(LogVornaTravel, Log, VeryVerbose);
