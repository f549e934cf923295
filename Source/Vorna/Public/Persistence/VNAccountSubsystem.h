// UVNAccountSubsystem: the player's account for one game instance — its
// client, the character chosen to play, and a notice for the title screen
// (why the last server turned the player away). Lives as long as the game
// instance and owns its client.
// Stand-in: the account service itself arrives with the accounts work; until
// then sign-in and join-ticket requests are refused (see UVNAccountClient).
#pragma once
#include "Persistence/VNAccountClient.h"

#include "World/Subsystems.h"

#include <optional>
#include <string>

class APlayerController;

class UVNAccountSubsystem : public UGameInstanceSubsystem
{
    VN_CLASS(UVNAccountSubsystem, UGameInstanceSubsystem)
public:
    void Initialize() override;

    UVNAccountClient* GetClient() const { return Client; }

    // The chosen character, while one is chosen and the client holds a session.
    std::optional<FVNCharacterSummary> GetChosenCharacter() const;
    void ChooseCharacter(const FVNCharacterSummary& Character);

    // Chooses the character and opens "Overworld" to play alone.
    void PlayHere(APlayerController* Player, const FVNCharacterSummary& Character);
    // Checks the address, asks for a join ticket, then chooses the character and travels to
    // "<address>?Ticket=<ticket>". Done reports success or the failure sentence.
    void JoinServer(APlayerController* Player, const FVNCharacterSummary& Character, const std::string& Address,
                    UVNAccountClient::FDone Done);

    // Keeps Text for the title screen with the monotonic time it was set.
    void SetNotice(const std::string& Text);
    const std::string& GetNotice() const { return Notice; }
    // Seconds of FPlatformTime at the last SetNotice; -100 before any.
    double GetNoticeTime() const { return NoticeTime; }

private:
    UVNAccountClient* Client = nullptr;
    FVNCharacterSummary Chosen;
    bool bHasChosen = false;
    std::string Notice;
    double NoticeTime = -100.0;
};

// The account subsystem of WorldContext's game instance, or null.
UVNAccountSubsystem* GetAccountSubsystem(const UObject* WorldContext);
