// The admin calls on the server: change and reset a setting, log in, go to a
// gateway; and the reply that comes back.
#include "Vorna/Game/VNAdminCalls.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Game/VNGameState.h"
#include "Vorna/Game/VNPlayerController.h"
#include "Vorna/Settings/VNAdminLogin.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/ConsoleCommands.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Format.h"
#include "Core/Log.h"
#include "Core/Utf16.h"

// bAdmin is replicated to the owning client alone, so other players aren't told who is an admin.
VN_IMPLEMENT_CLASS(UVNAdminCalls, VN_FIELD(bAdmin))
VN_REPLICATION(UVNAdminCalls, VN_REP(bAdmin).Condition(ERepCondition::OwnerOnly))

namespace
{
// The first 128 units, for logs and replies.
std::string Excerpt(const std::string& Text)
{
    // Made valid first and cut afterwards, so the cut works on whole characters.
    return VNUtf16::TruncateToUtf16Units(VNUtf16::SanitizeUtf8(Text), UVNAdminCalls::MaxTextUnits);
}

AVNGameState* GameStateOf(const UWorld* World)
{
    return World ? Cast<AVNGameState>(World->GetGameState()) : nullptr;
}
} // namespace

UVNAdminCalls::UVNAdminCalls()
{
    SetIsReplicated(true);
}

// Length is counted in UTF-16 units, not bytes: an accented letter such as é takes two bytes but
// counts as one, while most emoji count as two.
bool UVNAdminCalls::IsReadable(const std::string& Text)
{
    return VNUtf16::Utf16Length(Text) <= MaxTextUnits;
}

AVNPlayerController* UVNAdminCalls::Controller() const
{
    return Cast<AVNPlayerController>(GetOwner());
}

std::string UVNAdminCalls::CallerName() const
{
    const AVNPlayerController* Owner = Controller();
    return Owner ? Owner->CallerName() : GetName();
}

// Besides a login, the player at the server's own machine is an admin, in single player or as
// host. The net mode test is needed because a client's controller is also local on its own
// machine; there only the replicated bAdmin counts.
bool UVNAdminCalls::IsAdmin() const
{
    const AVNPlayerController* Owner = Controller();
    return bAdmin || (Owner && Owner->IsLocalController() && Owner->GetNetMode() != ENetMode::Client);
}

void UVNAdminCalls::ServerAdminChange_Implementation(const std::string& Key, const std::string& Value)
{
    AVNGameState* GameState = GameStateOf(GetWorld());
    if (!IsAdmin())
    {
        VN_LOG(LogVornaAdminLogin, Warning, "%s isn't an admin: %s = %s refused", CallerName().c_str(),
               Excerpt(Key).c_str(), Excerpt(Value).c_str());
        ClientAdminSays(std::string(NotAnAdminReply));
        return;
    }
    // This text stands when there is no game state or a text is too long, because SetOverride is
    // then never reached. Otherwise SetOverride may replace it with its own reason. A change that
    // succeeds sends no reply from here.
    std::string Error = "This game can't change settings";
    if (!GameState || !IsReadable(Key) || !IsReadable(Value) || !GameState->SetOverride(Key, Value, Controller(), Error))
    {
        ClientAdminSays(Error);
    }
}

void UVNAdminCalls::ServerAdminReset_Implementation(const std::string& Key)
{
    if (!IsAdmin())
    {
        ClientAdminSays(std::string(NotAnAdminReply));
        return;
    }
    // A key that is too long, or a missing game state, ends the call without a reply.
    if (AVNGameState* GameState = GameStateOf(GetWorld()); GameState && IsReadable(Key))
    {
        GameState->ResetOverrides(Key, Controller());
    }
}

// A connected caller is known by its remote address, so a new player name doesn't give it a fresh
// count of attempts. Without a connection the controller's name serves, and without a controller
// the component's own.
std::string UVNAdminCalls::LockoutKey() const
{
    const AVNPlayerController* Owner = Controller();
    if (!Owner)
    {
        return GetName();
    }
    return Owner->NetConnection ? Owner->GetRemoteAddress() : Owner->GetName();
}

void UVNAdminCalls::ServerAdminLogin_Implementation(const std::string& Password)
{
    // An admin returns before the password is looked at, so a mistyped second login can't take the
    // rights away through the assignment to bAdmin below.
    if (IsAdmin())
    {
        ClientAdminSays(std::string("You're an admin already"));
        return;
    }
    const std::string Key = LockoutKey();
    std::string Reason;
    // An over-long password is refused unread and never counts towards the lock-out.
    const bool bAccepted = IsReadable(Password) && TryAdminLogin(Key, Password, Reason);
    VN_LOG(LogVornaAdminLogin, Log, "%s (%s): admin login %s (%s)", CallerName().c_str(), Key.c_str(),
           bAccepted ? "accepted" : "refused", Reason.c_str());
    bAdmin = bAccepted;
    ClientAdminSays(bAccepted ? std::string("Logged in: your changes apply to everyone on this server until it restarts")
                              : Reason);
}

void UVNAdminCalls::ServerAdminGoTo_Implementation(const std::string& Gateway)
{
    // The shortened name is for logs and replies only; the search below uses the full text.
    const std::string Name = Excerpt(Gateway);
    if (!IsAdmin())
    {
        VN_LOG(LogVornaAdminLogin, Warning, "%s isn't an admin: Go to %s refused", CallerName().c_str(), Name.c_str());
        ClientAdminSays(std::string(NotAnAdminReply));
        return;
    }
    AVNPlayerController* Owner = Controller();
    AVNCharacter* Character = Owner ? Owner->GetVNCharacter() : nullptr;
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld());
    AVNGateway* Target = IsReadable(Gateway) ? UVNTravelSubsystem::FindGatewayByName(GetWorld(), Gateway) : nullptr;
    std::string Reply;
    // The gateway is checked first, so a wrong name is reported even to a caller without a body.
    if (!Target)
    {
        Reply = VNPrintf("No gateway called \"%s\" here", Name.c_str());
    }
    else if (!Character || !Travel)
    {
        Reply = "You have no body to move right now";
    }
    else if (Travel->MoveToGateway(Character, Target, Reply))
    {
        Reply = VNPrintf("Moved to %s", Target->GatewayName.c_str());
        // Sends the view direction the server now holds to the owning client. Owner can't be null
        // here, since Character was obtained through it.
        Owner->ClientFace(Owner->GetControlRotation());
    }
    VN_LOG(LogVornaAdminLogin, Log, "%s: Go to %s: %s", CallerName().c_str(), Name.c_str(), Reply.c_str());
    ClientAdminSays(Reply);
    // The outcome is also shown through the character, for failures as well as for moves.
    if (Character && Character->TravelComp)
    {
        Character->TravelComp->ShowMessage(Reply, 3.0f);
    }
}

void UVNAdminCalls::ClientAdminSays_Implementation(const std::string& Message)
{
    // Kept as well as printed, so the latest answer can be read after the call.
    Reply = Message;
    VN_LOG(LogVornaAdminLogin, Log, "The server says: %s", Message.c_str());
    // The answer to a console command (a refusal among them) shows where it was typed.
    VNConsole::Print("The server says: " + Message);
}
