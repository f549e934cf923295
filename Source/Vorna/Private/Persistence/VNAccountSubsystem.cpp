/*
 * Owns the account client for a game instance and leads the player from a chosen character into a
 * level or onto a server. It also turns network and travel failures into a notice, which waits
 * until TakeNotice fetches it. Joining is a chain: the address is checked, a join ticket is
 * requested, and only when that arrives is the character chosen and the travel started.
 */
#include "Vorna/Persistence/VNAccountSubsystem.h"

#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/Settings/VornaLog.h"

#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/PlayerController.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Object/Reflection.h"
#include "Object/WeakObjectPtr.h"

#include "Core/Clock.h"
#include "Core/StringUtil.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(UVNAccountSubsystem,
    VN_FIELD(bHasChosen),
    VN_FIELD(Notice),
    VN_FIELD(NoticeTime))

void UVNAccountSubsystem::Initialize()
{
    Client = NewObject<UVNAccountClient>(this);
    // The address and the remember flag must be set before LoadSession, which returns early
    // without the flag and compares the file's address with BaseUrl.
    Client->BaseUrl = UVNOnlineSettings::GetAccountServiceUrl();
    // Timeouts below 2 seconds are raised: a setting of 0.5 becomes 2, while 10 stays 10.
    Client->Timeout = std::max(GetDefault<UVNOnlineSettings>()->RequestTimeout, 2.0f);
    Client->bRememberSession = true;
    Client->LoadSession();

    UEngine* Engine = UEngine::Get();
    // The engine's events are shared, so the handlers hold this object weakly and do nothing once
    // it is gone.
    TWeakObjectPtr<UVNAccountSubsystem> Self(this);
    NetworkFailureHandle = Engine->NetworkFailureEvent.AddLambda(
        [Self](UWorld* World, UNetDriver* NetDriver, ENetworkFailure Failure, const std::string& Error)
        {
            if (UVNAccountSubsystem* Subsystem = Self.Get())
            {
                Subsystem->OnNetworkFailure(World, NetDriver, Failure, Error);
            }
        });
    TravelFailureHandle = Engine->TravelFailureEvent.AddLambda(
        [Self](UWorld* World, ETravelFailure Failure, const std::string& Error)
        {
            if (UVNAccountSubsystem* Subsystem = Self.Get())
            {
                Subsystem->OnTravelFailure(World, Failure, Error);
            }
        });
}

void UVNAccountSubsystem::Deinitialize()
{
    UEngine* Engine = UEngine::Get();
    // The handlers go first, so a failure reported during the flush below can't reach an object
    // that is shutting down.
    Engine->NetworkFailureEvent.Remove(NetworkFailureHandle);
    Engine->TravelFailureEvent.Remove(TravelFailureHandle);
    NetworkFailureHandle.Reset();
    TravelFailureHandle.Reset();
    if (Client)
    {
        // Gives requests still in flight, such as a last save or sign-out, up to 2 seconds to
        // finish.
        Client->Flush(2.0f);
    }
}

UVNAccountSubsystem* UVNAccountSubsystem::GetAccountSubsystem(const UObject* WorldContext)
{
    UGameInstance* GameInstance = UGameplayStatics::GetGameInstance(WorldContext);
    return GameInstance ? GameInstance->GetSubsystem<UVNAccountSubsystem>() : nullptr;
}

std::string UVNAccountSubsystem::ExampleServerAddress()
{
    return std::string(VNDefaultJoinAddress) + ":7777";
}

// A choice counts only while the client is signed in; without a session the result is empty even
// though Chosen is still stored.
std::optional<FVNCharacterSummary> UVNAccountSubsystem::GetChosenCharacter() const
{
    if (!bHasChosen || !Client || !Client->IsSignedIn())
    {
        return std::nullopt;
    }
    return Chosen;
}

void UVNAccountSubsystem::ChooseCharacter(const FVNCharacterSummary& Character)
{
    Chosen = Character;
    bHasChosen = true;
}

void UVNAccountSubsystem::PlayHere(const UObject* WorldContext, const FVNCharacterSummary& Character)
{
    if (!WorldContext)
    {
        return;
    }
    // Chosen before the level opens, so that the choice is already in place when the level starts.
    ChooseCharacter(Character);
    VN_LOG(LogVornaAccounts, Log, "Playing %s on our own", Character.Name.c_str());
    UGameplayStatics::OpenLevel(WorldContext, "Overworld", true);
}

// OnDone reports that the travel was started, not that the server let the player in; a later
// failure shows up as a notice. If this object or the controller is gone when the ticket arrives,
// OnDone is not called.
void UVNAccountSubsystem::JoinServer(APlayerController* PlayerController, const FVNCharacterSummary& Character,
                                     const std::string& Address, FVNOnDone OnDone)
{
    OnDone = OrNothing(std::move(OnDone));
    const std::string Trimmed = VNString::Trim(Address);
    if (!PlayerController || !Client || !JoinAddressRefusal(Trimmed).empty())
    {
        OnDone(false, "Type the server's address, e.g. " + ExampleServerAddress());
        return;
    }
    TWeakObjectPtr<UVNAccountSubsystem> Self(this);
    TWeakObjectPtr<APlayerController> WeakController(PlayerController);
    Client->RequestJoinTicket(
        Character.Id,
        [Self, WeakController, Character, Trimmed, OnDone = std::move(OnDone)](bool bOk, const std::string& Text)
        {
            UVNAccountSubsystem* Subsystem = Self.Get();
            APlayerController* Controller = WeakController.Get();
            if (!Subsystem || !Controller)
            {
                return;
            }
            if (!bOk)
            {
                OnDone(false, Text);
                return;
            }
            Subsystem->ChooseCharacter(Character);
            VN_LOG(LogVornaAccounts, Log, "Joining %s as %s", Trimmed.c_str(), Character.Name.c_str());
            // Text is the ticket here, already checked by RequestJoinTicket for characters that
            // would break the URL. The address "host" with ticket "abc" gives "host?Ticket=abc".
            UEngine::Get()->SetClientTravel(Controller->GetWorld(), Trimmed + "?Ticket=" + Text);
            OnDone(true, std::string());
        });
}

// An empty result means the address is accepted. A '?' is refused because JoinServer appends its
// own option after one; whether the address leads anywhere is not tested.
std::string UVNAccountSubsystem::JoinAddressRefusal(std::string_view Address)
{
    const std::string_view Trimmed = VNString::TrimView(Address);
    if (Trimmed.empty() || Trimmed.find('?') != std::string_view::npos)
    {
        return "Type the server's address, e.g. " + ExampleServerAddress();
    }
    return std::string();
}

void UVNAccountSubsystem::ReturnToMainMenu(const UObject* WorldContext)
{
    if (WorldContext)
    {
        UGameplayStatics::OpenLevel(WorldContext, "MainMenu", true);
    }
}

void UVNAccountSubsystem::SetNotice(const std::string& Text)
{
    Notice = Text;
    NoticeTime = FPlatformTime::Seconds();
}

std::string UVNAccountSubsystem::TakeNotice()
{
    std::string Taken = std::move(Notice);
    // A moved-from string may hold anything, so it is cleared to make sure that the notice is
    // given out only once.
    Notice.clear();
    return Taken;
}

bool UVNAccountSubsystem::IsOurWorld(const UWorld* World) const
{
    // The engine's failure events can concern worlds of other game instances, which are ignored. A
    // failure without a world can't be told apart and counts as ours.
    return !World || World->GetGameInstance() == GetGameInstance();
}

void UVNAccountSubsystem::OnNetworkFailure(UWorld* World, UNetDriver*, ENetworkFailure Failure,
                                           const std::string& Error)
{
    if (!IsOurWorld(World))
    {
        return;
    }
    // A server's refusal comes just before the connection drops: the drop must not replace it.
    if (!Notice.empty() && FPlatformTime::Seconds() - NoticeTime < NoticeHoldSeconds)
    {
        return;
    }
    SetNotice(Failure == ENetworkFailure::PendingConnectionFailure
                  ? VNPrintf("Couldn't join: %s", Error.c_str())
                  : VNPrintf("The connection to the server was lost (%s)", Error.c_str()));
}

// Unlike a network failure, this replaces a waiting notice at once, however recent it is.
void UVNAccountSubsystem::OnTravelFailure(UWorld* World, ETravelFailure, const std::string& Error)
{
    if (IsOurWorld(World))
    {
        SetNotice(VNPrintf("Couldn't get there: %s", Error.c_str()));
    }
}
