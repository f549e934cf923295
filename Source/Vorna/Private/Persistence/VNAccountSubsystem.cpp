#include "Persistence/VNAccountSubsystem.h"

#include "Core/VNPlayerPrefs.h"
#include "Core/VornaLog.h"

#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/PlayerController.h"

#include "World/GameInstance.h"

#include "Object/Reflection.h"
#include "Object/WeakObjectPtr.h"

#include "Core/Clock.h"
#include "Core/StringUtil.h"

VN_IMPLEMENT_CLASS(UVNAccountSubsystem)

namespace
{
// A ticket goes into a travel URL: anything that could add options or end the URL is refused.
bool IsSafeTicket(const std::string& Ticket)
{
    if (Ticket.empty() || Ticket.size() > 256)
    {
        return false;
    }
    for (char C : Ticket)
    {
        if (C <= ' ' || C > '~' || C == '?' || C == '#' || C == '&' || C == '=')
        {
            return false;
        }
    }
    return true;
}
} // namespace

void UVNAccountSubsystem::Initialize()
{
    Client = NewObject<UVNAccountClient>(this, nullptr, "AccountClient");
}

std::optional<FVNCharacterSummary> UVNAccountSubsystem::GetChosenCharacter() const
{
    if (!bHasChosen || !Client || !Client->HasSession())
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

void UVNAccountSubsystem::PlayHere(APlayerController* Player, const FVNCharacterSummary& Character)
{
    ChooseCharacter(Character);
    VN_LOG(LogVornaAccounts, Log, "Playing %s on our own", Character.Name.c_str());
    UGameplayStatics::OpenLevel(Player, "Overworld");
}

void UVNAccountSubsystem::JoinServer(APlayerController* Player, const FVNCharacterSummary& Character,
                                     const std::string& Address, UVNAccountClient::FDone Done)
{
    const std::string Trimmed = VNString::Trim(Address);
    if (Trimmed.empty() || Trimmed.find('?') != std::string::npos)
    {
        if (Done)
        {
            Done(false, "Type the server's address, e.g. " + std::string(VNDefaultJoinAddress) + ":7777");
        }
        return;
    }
    if (!Client)
    {
        if (Done)
        {
            Done(false, UVNAccountClient::NoServiceText);
        }
        return;
    }
    TWeakObjectPtr<UVNAccountSubsystem> WeakThis(this);
    TWeakObjectPtr<APlayerController> WeakPlayer(Player);
    Client->RequestJoinTicket(Character.Id, [WeakThis, WeakPlayer, Character, Trimmed, Done](bool bOk,
                                                                                           const std::string& Text) {
        UVNAccountSubsystem* Self = WeakThis.Get();
        APlayerController* Joining = WeakPlayer.Get();
        if (!Self || !Joining)
        {
            return;
        }
        if (!bOk || !IsSafeTicket(Text))
        {
            if (Done)
            {
                Done(false, bOk ? "The account server sent a ticket this game can't use" : Text);
            }
            return;
        }
        Self->ChooseCharacter(Character);
        VN_LOG(LogVornaAccounts, Log, "Joining %s as %s", Trimmed.c_str(), Character.Name.c_str());
        UEngine::Get()->SetClientTravel(Joining->GetWorld(), Trimmed + "?Ticket=" + Text);
        if (Done)
        {
            Done(true, std::string());
        }
    });
}

void UVNAccountSubsystem::SetNotice(const std::string& Text)
{
    Notice = Text;
    NoticeTime = FPlatformTime::Seconds();
}

UVNAccountSubsystem* GetAccountSubsystem(const UObject* WorldContext)
{
    UGameInstance* GameInstance = UGameplayStatics::GetGameInstance(WorldContext);
    return GameInstance ? GameInstance->GetSubsystem<UVNAccountSubsystem>() : nullptr;
}
