// The forging words of the admin's tuning aids, on the server: "ForgeAuto N" starts the
// test smith's blows (N held to 1..2000) and "ForgeAutoGrind" its grinding, on the
// caller's smith component. The player controller's tuning-aid call offers each word
// here; the component makes its own report. Letter case does not matter.
#pragma once
#include <string_view>

class UVNSmithComponent;

// True when the word was a forging word (and was acted on).
bool RunForgingTuningWord(UVNSmithComponent& Smith, std::string_view Word);
