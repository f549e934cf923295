// The vorna executable: the engine loop with the game module linked in.
#include "Launch/EngineLoop.h"

int main(int argc, char** argv)
{
    return GuardedMain(argc, argv);
}
