/*
 * Records what a menu asks of its player as plain text in Sent, in call order, so a test can
 * compare strings. FPrefsScope remembers the preferences and sends saving to a temporary folder
 * until it is destroyed.
 */
#include "UI/MenuTestSupport.h"

#include "Vorna/Settings/VNPlayerPrefs.h"

#include "Framework/PlayerState.h"

#include "Object/Reflection.h"

#include "Core/ConfigCache.h"
#include "Core/FileHelper.h"
#include "Core/Format.h"
#include "Core/Paths.h"

VN_IMPLEMENT_CLASS(ARecordingMenuPlayer)

void ARecordingMenuPlayer::RequestSettingChange(const std::string& Key, const std::string& Value)
{
    Sent.push_back("set " + Key + "=" + Value);
}

void ARecordingMenuPlayer::RequestLevel(int32 Level)
{
    Sent.push_back(VNPrintf("level %d", Level));
}

void ARecordingMenuPlayer::RequestInvite(APlayerState* Who)
{
    // A null player is recorded as "invite nobody" and not dereferenced.
    Sent.push_back("invite " + (Who ? Who->GetPlayerName() : std::string("nobody")));
}

void ARecordingMenuPlayer::RequestAnswerInvite(bool bAccept)
{
    Sent.push_back(bAccept ? "accept" : "decline");
}

void ARecordingMenuPlayer::RequestLeaveParty()
{
    Sent.push_back("leave party");
}

void ARecordingMenuPlayer::SetName(const std::string& NewName)
{
    Sent.push_back("name " + NewName);
}

FPrefsScope::FPrefsScope()
    : Sensitivity(GetPrefMouseSensitivity()), Name(GetPrefPlayerName()), Address(GetPrefJoinAddress())
{
    // The old values were read in the initialiser list, before the Saved folder moves.
    FPaths::Initialize(std::nullopt, Saved.Get());
}

FPrefsScope::~FPrefsScope()
{
    // This body runs before the members are destroyed, so the temporary folder still exists until
    // the paths have moved back.
    SetPrefMouseSensitivity(Sensitivity);
    SetPrefPlayerName(Name);
    SetPrefJoinAddress(Address);
    FPaths::Initialize();
}

std::string FPrefsScope::SavedText() const
{
    std::string Text;
    std::string Error;
    FFileHelper::LoadFileToString(FConfigCache::GameUserSettingsPath(), Text, Error);
    return Text;
}
