// The account service's requests, as the game's account client sends them:
// health, making an account and signing in (both counted by the sign-in
// limiter), signing out, the account with its characters, making and deleting
// a character, join tickets, and each character's record. Every request but
// health and the first two carries the session token as a bearer.
#pragma once
#include "ServiceRequest.h"

#include <optional>

// The answer when the request is one of the account service's, else nullopt.
std::optional<FServiceReply> AnswerAccountRequest(FServiceContext& Context, const FServiceRequest& Request);
