// AVNCharacter: the place where scripted actions join the frame. The console's
// scripted moves arrive with their own work; until then this does nothing.
#include "Vorna/Characters/VNCharacter.h"

void AVNCharacter::UpdateScriptedPush()
{
    // The console's scripted push: none yet.
}
