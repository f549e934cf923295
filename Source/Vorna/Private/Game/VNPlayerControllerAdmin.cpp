// The admin calls on the server: change and reset a setting, log in, go to a
// gateway. Every text from the client is capped before it is read.
#include "Vorna/Game/VNPlayerController.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Game/VNGameState.h"
#include "Vorna/Settings/VNAdminLogin.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "World/World.h"

#include "Core/Format.h"
#include "Core/Utf16.h"

namespace
{
// Counts UTF-16 units, not bytes: "é" is two bytes in UTF-8 but one unit. A text of exactly
// MaxAdminTextUnits still passes.
bool IsTooLong(const std::string& Text)
{
    return VNUtf16::Utf16Length(Text) > AVNPlayerController::MaxAdminTextUnits;
}

// The first 128 units, for logs and replies.
std::string Excerpt(const std::string& Text)
{
    // Invalid UTF-8 is dealt with before the cut, so the truncation works on well-formed text.
    return VNUtf16::TruncateToUtf16Units(VNUtf16::SanitizeUtf8(Text), AVNPlayerController::MaxAdminTextUnits);
}

// Null without a world, and also when the game state is of another class; callers must test it.
AVNGameState* GameStateOf(const UWorld* World)
{
    return World ? Cast<AVNGameState>(World->GetGameState()) : nullptr;
}
} // namespace

void AVNPlayerController::ServerAdminChange_Implementation(const std::string& Key, const std::string& Value)
{
    AVNGameState* GameState = GameStateOf(GetWorld());
    if (!IsAdmin())
    {
        // No length has been checked at this point, so both texts go to the log as excerpts.
        VN_LOG(LogVornaAdminLogin, Warning, "%s isn't an admin: %s = %s refused", CallerName().c_str(),
               Excerpt(Key).c_str(), Excerpt(Value).c_str());
        ClientAdminSays(std::string(NotAnAdminReply));
        return;
    }
    // This text is the reply when there is no game state or a text is too long, because the
    // short-circuit below then never calls SetOverride. Otherwise SetOverride gets Error to put
    // its own reason in. Success sends no reply from here.
    std::string Error = "This game can't change settings";
    if (!GameState || IsTooLong(Key) || IsTooLong(Value) || !GameState->SetOverride(Key, Value, this, Error))
    {
        ClientAdminSays(Error);
    }
}

void AVNPlayerController::ServerAdminReset_Implementation(const std::string& Key)
{
    if (!IsAdmin())
    {
        ClientAdminSays(std::string(NotAnAdminReply));
        return;
    }
    // An over-long key or a missing game state ends the call without a reply.
    if (AVNGameState* GameState = GameStateOf(GetWorld()); GameState && !IsTooLong(Key))
    {
        GameState->ResetOverrides(Key, this);
    }
}

// The key handed to TryAdminLogin: the remote address of a connected player, or this controller's
// name when it has no net connection.
std::string AVNPlayerController::AdminLockoutKey() const
{
    return NetConnection ? GetRemoteAddress() : GetName();
}

void AVNPlayerController::ServerAdminLogin_Implementation(const std::string& Password)
{
    // Must come before the attempt: bAdmin is overwritten with the result below, so a mistyped
    // second login would otherwise take the right away.
    if (IsAdmin())
    {
        ClientAdminSays(std::string("You're an admin already"));
        return;
    }
    const std::string Key = AdminLockoutKey();
    std::string Reason;
    // An over-long password is refused unread and never counts towards the lock-out.
    const bool bAccepted = !IsTooLong(Password) && TryAdminLogin(Key, Password, Reason);
    // The caller, the key and the reason are logged; the password is not passed to the log.
    VN_LOG(LogVornaAdminLogin, Log, "%s (%s): admin login %s (%s)", CallerName().c_str(), Key.c_str(),
           bAccepted ? "accepted" : "refused", Reason.c_str());
    bAdmin = bAccepted;
    ClientAdminSays(bAccepted ? std::string("Logged in: your changes apply to everyone on this server until it restarts")
                              : Reason);
}

void AVNPlayerController::ServerAdminGoTo_Implementation(const std::string& Gateway)
{
    // Name is for logs and replies only. The search below uses the full Gateway text, so that a
    // shortened name can't match by accident.
    const std::string Name = Excerpt(Gateway);
    if (!IsAdmin())
    {
        VN_LOG(LogVornaAdminLogin, Warning, "%s isn't an admin: Go to %s refused", CallerName().c_str(), Name.c_str());
        ClientAdminSays(std::string(NotAnAdminReply));
        return;
    }
    AVNCharacter* Character = GetVNCharacter();
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld());
    // An over-long name isn't searched for and gets the same reply as an unknown one.
    AVNGateway* Target = IsTooLong(Gateway) ? nullptr : UVNTravelSubsystem::FindGatewayByName(GetWorld(), Gateway);
    std::string Reply;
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
        // Only an accepted move replaces Reply; after a refused one it keeps what MoveToGateway
        // left there.
        Reply = VNPrintf("Moved to %s", Target->GatewayName.c_str());
        ClientFace(GetControlRotation());
    }
    VN_LOG(LogVornaAdminLogin, Log, "%s: Go to %s: %s", CallerName().c_str(), Name.c_str(), Reply.c_str());
    ClientAdminSays(Reply);
    // The branch without a body also gets here, so Character is tested again. With one, the reply
    // shows on its screen for three seconds too.
    if (Character && Character->TravelComp)
    {
        Character->TravelComp->ShowMessage(Reply, 3.0f);
    }
}
