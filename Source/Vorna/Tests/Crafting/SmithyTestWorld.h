// A standalone world with one smithy at the origin and a player character who can
// be set down beside any of its stations; the lines the smith is shown are kept, and
// helpers heat the bar, strike the test smith's planned blows through the component
// and find the configured rows by id.
#pragma once
#include "Characters/CharacterTestWorld.h"

#include "Framework/PlayerController.h"

#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include <string>
#include <vector>

class FSmithyTest : public FCharacterTest
{
protected:
    void SetUp() override;

    static UVNForgingSettings& Forging() { return *GetMutableDefault<UVNForgingSettings>(); }
    static int32 PatternIndex(const char* Id);
    static int32 MetalIndex(const char* Id);

    // Sets the smith down 80 cm in front of a station of Smithy (the test's own by default).
    void StandAt(EVNStation Station, AVNSmithy* At = nullptr);
    // Walks to the station and uses it, as the server call does.
    bool Use(EVNStation Station);
    bool Pick(const char* Pattern, const char* Metal);
    // In the furnace until the bar is at least this hot, then out again.
    void HeatTo(float Heat);
    // Steps the world past the server's blow cooldown.
    void WaitOutCooldown();
    // Strikes the test smith's next planned blow at the anvil; false when it plans none.
    bool StrikePlannedBlow();
    AVNWorkpiece* Bar() const { return Smith->Workpiece.Get(); }
    const std::string& LastLine() const { return Lines.empty() ? NoLine : Lines.back(); }

    AVNSmithy* Smithy = nullptr;
    AVNCharacter* Character = nullptr;
    UVNSmithComponent* Smith = nullptr;
    std::vector<std::string> Lines;
    inline static const std::string NoLine;
};

// The smith possessed by a player of this machine, in practice mode, who can step up to a station
// and work there.
class FSmithAtWorkTest : public FSmithyTest
{
protected:
    void SetUp() override;
    // Walks to the station, presses E and lets one frame set the view up.
    void WorkAt(EVNStation Station);

    APlayerController* Player = nullptr;
};
