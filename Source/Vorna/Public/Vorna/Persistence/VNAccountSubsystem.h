// UVNAccountSubsystem: the player's link to the account service for as long
// as the game instance lives. It owns the account client (restoring a
// remembered session at start), remembers the character chosen to play,
// starts play with it here or on a server reached with a join ticket, and
// keeps one notice for the title screen: why the last join, connection or
// travel failed, or why a server turned the player away.
#pragma once
#include "Vorna/Persistence/VNAccountClient.h"
#include "Vorna/Persistence/VNCharacterSummary.h"

#include "Framework/EngineEvents.h"

#include "World/Subsystems.h"

#include <optional>
#include <string>
#include <string_view>

class APlayerController;

class UVNAccountSubsystem : public UGameInstanceSubsystem
{
    VN_CLASS(UVNAccountSubsystem, UGameInstanceSubsystem)
public:
    // The address of the kind a player types, shown wherever one is asked for (the join
    // address preference's default, with the port).
    static std::string ExampleServerAddress();
    // How long a notice keeps a lost connection from replacing it.
    static constexpr double NoticeHoldSeconds = 10.0;

    // Made at Initialize, owned by this subsystem.
    UVNAccountClient* Client = nullptr;
    FVNCharacterSummary Chosen;
    bool bHasChosen = false;
    std::string Notice;
    // FPlatformTime seconds of the last SetNotice; -100 before any.
    double NoticeTime = -100.0;
    FDelegateHandle NetworkFailureHandle;
    FDelegateHandle TravelFailureHandle;

    void Initialize() override;
    void Deinitialize() override;

    // The subsystem of the context's world's game instance, or null.
    static UVNAccountSubsystem* GetAccountSubsystem(const UObject* WorldContext);

    UVNAccountClient* GetClient() const { return Client; }
    const std::string& GetNotice() const { return Notice; }
    double GetNoticeTime() const { return NoticeTime; }

    // The chosen character while one is chosen and the client is signed in.
    std::optional<FVNCharacterSummary> GetChosenCharacter() const;
    void ChooseCharacter(const FVNCharacterSummary& Character);
    // Chooses the character and opens "Overworld" to play alone.
    void PlayHere(const UObject* WorldContext, const FVNCharacterSummary& Character);
    // Gets a join ticket for the character, then travels to Address with "?Ticket=". OnDone is
    // not called when this subsystem or the controller is gone by the time the answer comes.
    void JoinServer(APlayerController* PlayerController, const FVNCharacterSummary& Character,
                    const std::string& Address, FVNOnDone OnDone);
    static void ReturnToMainMenu(const UObject* WorldContext);
    // Why a typed server address can't be joined ("Type the server's address, e.g. ..."), or empty:
    // it must not be blank or carry options ("?"), with a ticket or without (the plain join).
    static std::string JoinAddressRefusal(std::string_view Address);

    void SetNotice(const std::string& Text);
    // The notice, emptied; NoticeTime stays.
    std::string TakeNotice();

    void OnNetworkFailure(UWorld* World, UNetDriver* NetDriver, ENetworkFailure Failure, const std::string& Error);
    void OnTravelFailure(UWorld* World, ETravelFailure Failure, const std::string& Error);

private:
    bool IsOurWorld(const UWorld* World) const;
};

// The account subsystem of WorldContext's game instance, or null.
inline UVNAccountSubsystem* GetAccountSubsystem(const UObject* WorldContext)
{
    return UVNAccountSubsystem::GetAccountSubsystem(WorldContext);
}
