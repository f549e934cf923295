// The player service's requests, as game servers send them with the bearer
// token PLAYER_SERVICE_TOKEN: a player's record by id (read and replace),
// redeeming a join ticket (once, before it runs out) for the character it
// names with its record, and the obstacle runs of finished trips.
#pragma once
#include "ServiceRequest.h"

#include <optional>

// The answer when the request is one of the player service's, else nullopt.
std::optional<FServiceReply> AnswerPlayerRequest(FServiceContext& Context, const FServiceRequest& Request);
