// What the menu tests share: a player controller that records what the menus
// send instead of sending it, and a scope that keeps the player preferences
// (and the file they are saved to) inside the test.
#pragma once
#include "Vorna/UI/VNMenuPlayer.h"

#include "Framework/PlayerController.h"

#include "TestTempDir.h"

#include <string>
#include <vector>

class ARecordingMenuPlayer : public APlayerController, public IVNMenuPlayer
{
    VN_CLASS(ARecordingMenuPlayer, APlayerController)
public:
    bool IsMenuAdmin() const override { return bAdmin; }
    void RequestSettingChange(const std::string& Key, const std::string& Value) override;
    void RequestLevel(int32 Level) override;
    void RequestInvite(APlayerState* Who) override;
    void RequestAnswerInvite(bool bAccept) override;
    void RequestLeaveParty() override;
    void SetName(const std::string& NewName) override;

    bool bAdmin = false;
    std::vector<std::string> Sent;
};

// The preferences as they were, and the Saved folder, come back when the scope ends.
class FPrefsScope
{
public:
    FPrefsScope();
    ~FPrefsScope();
    FPrefsScope(const FPrefsScope&) = delete;
    FPrefsScope& operator=(const FPrefsScope&) = delete;

    // The saved preferences file, read back.
    std::string SavedText() const;

private:
    FTestTempDir Saved;
    float Sensitivity;
    std::string Name;
    std::string Address;
};
