// Every request to the services, answered: the account service's and the
// player service's routes (one address serves both; their paths never meet),
// "no such request" for the rest, and 503 while the database fails (logged;
// the caller may try again and nothing half-done was kept).
#pragma once
#include "ServiceRequest.h"

FServiceReply AnswerServiceRequest(FServiceContext& Context, const FServiceRequest& Request);
