// The name a smith goes by in the forge's lines and on the pieces they make: the
// player's name, empty for a body no player owns.
#pragma once

#include "Framework/Pawn.h"
#include "Framework/PlayerState.h"

#include <string>

namespace Vorna::Smithing
{
inline std::string SmithName(const AActor* Owner)
{
    const APawn* Pawn = Cast<APawn>(Owner);
    const APlayerState* State = Pawn ? Pawn->GetPlayerState() : nullptr;
    return State ? State->GetPlayerName() : std::string();
}
} // namespace Vorna::Smithing
