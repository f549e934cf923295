// AVNCharacter: the body a player steers in the world map. For now a pawn with
// a root scene component to stand at its spawn point; the character base,
// movement, health and the rest arrive with the character's own work.
#pragma once
#include "Framework/Pawn.h"

class AVNCharacter : public APawn
{
    VN_CLASS(AVNCharacter, APawn)
public:
    AVNCharacter();
};
