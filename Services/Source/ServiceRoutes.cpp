/*
 * Offers each request to the account routes, then to the player routes; the first to return a
 * reply settles it, and nullopt means the path isn't theirs. A database failure in either is
 * caught here; other exceptions pass to the caller.
 */
#include "ServiceRoutes.h"

#include "AccountRoutes.h"
#include "PlayerRoutes.h"
#include "ServiceLog.h"

FServiceReply AnswerServiceRequest(FServiceContext& Context, const FServiceRequest& Request)
{
    try
    {
        if (std::optional<FServiceReply> Reply = AnswerAccountRequest(Context, Request))
        {
            return *Reply;
        }
        if (std::optional<FServiceReply> Reply = AnswerPlayerRequest(Context, Request))
        {
            return *Reply;
        }
        return VNServiceReply::Error(404, "No such request");
    }
    catch (const FDatabaseFailure& Failure)
    {
        // The failure's own text goes to the log alone; the caller gets a fixed sentence.
        LogError(std::string("The database failed: ") + Failure.what());
        return VNServiceReply::Error(503, "The account server's database isn't answering: try again in a moment");
    }
}
