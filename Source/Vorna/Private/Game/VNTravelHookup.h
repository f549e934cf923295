// Binds the travel subsystem's hooks to the game's own classes: the player
// state's party key and level, persistence's player id, the controller's view turn, telemetry's obstacle runs, and the character's
// held inputs and smithy station. The game mode calls it when play begins.
#pragma once

class UWorld;

void VNBindTravelHooks(UWorld* World);
