/*
 * Checks when a client takes over the settings values of a server's list and when it puts its own
 * back. Each test makes worlds of chosen net modes, passes ServerList to ApplyServerList and reads
 * the outcome as text through GetSettingText. Overrides live in Layer, which the copy shares with
 * changes made directly on it, so a refused copy must leave those untouched.
 */
#include "Vorna/Settings/VNClientSettingsCopy.h"

#include "Vorna/Settings/VNSettingValues.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ClientSettingsCopy : public testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse, so the defaults scope outlasts the
    // rest, and Layer exists before Copy takes it.
    FSettingsDefaultsScope Defaults{TestProjectIni};
    FVNOverrideLayer Layer;
    FVNClientSettingsCopy Copy{Layer};
    FTestWorlds Worlds;

    const std::vector<FVNSettingOverride> ServerList = {
        {"Pathway.Challenge", "2"}, {"Player.WalkSpeed", "8"}, {"Kinds.0.Health", "90"}};
};
} // namespace

TEST_F(ClientSettingsCopy, AClientAloneInItsProcessCopiesAndPutsItsOwnValuesBack)
{
    UWorld* Client = Worlds.Make(ENetMode::Client);
    AVNTestSettingsReader* Character = Client->SpawnActor<AVNTestSettingsReader>();

    const std::optional<std::vector<std::string>> Changed = Copy.ApplyServerList(Client, false, ServerList);
    ASSERT_TRUE(Changed.has_value());
    EXPECT_EQ(Changed->size(), 3u);
    EXPECT_TRUE(Copy.HasCopied());
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "2");
    EXPECT_EQ(GetSettingText("Kinds.0.Health"), "90");
    // The reader counts one reread per applied list, not per key: three changes give 1, and the
    // single change below gives 2.
    EXPECT_EQ(Character->PlayerRereads, 1);

    // The next list lacks a key: it goes back to the client's own value.
    const std::vector<FVNSettingOverride> Later = {{"Pathway.Challenge", "2"}, {"Kinds.0.Health", "90"}};
    // Only keys whose value changed are returned, so the two repeated with equal values are
    // absent.
    EXPECT_EQ(Copy.ApplyServerList(Client, false, Later), (std::vector<std::string>{"Player.WalkSpeed"}));
    EXPECT_EQ(GetSettingText("Player.WalkSpeed"), "6");
    EXPECT_EQ(Character->PlayerRereads, 2);

    EXPECT_TRUE(Copy.RestoreAtEndOfPlay());
    EXPECT_FALSE(Copy.HasCopied());
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "1");
    EXPECT_EQ(GetSettingText("Kinds.0.Health"), "50");
    EXPECT_EQ(Layer.NumOverrides(), 0);
}

TEST_F(ClientSettingsCopy, AClientBesideAServerWorldNeverCopiesNorRestores)
{
    Worlds.Make(ENetMode::ListenServer);
    UWorld* Client = Worlds.Make(ENetMode::Client);
    std::string Error;
    ASSERT_TRUE(Layer.SetSetting("Pathway.Challenge", "3", &Error)); // the host's change

    // A refused list gives no value at all, which differs from an empty list of changes.
    EXPECT_FALSE(Copy.ApplyServerList(Client, false, ServerList).has_value());
    EXPECT_FALSE(Copy.HasCopied());
    EXPECT_FALSE(Copy.RestoreAtEndOfPlay());
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "3");
    EXPECT_EQ(GetSettingText("Player.WalkSpeed"), "6");
}

TEST_F(ClientSettingsCopy, AGameStateWithAuthorityNeverCopies)
{
    UWorld* Client = Worlds.Make(ENetMode::Client);
    // The second argument alone causes the refusal, since this client has no server world beside
    // it.
    EXPECT_FALSE(Copy.ApplyServerList(Client, true, ServerList).has_value());
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "1");
}

TEST_F(ClientSettingsCopy, AServerWorldThatAppearsLaterKeepsTheCopiedValues)
{
    UWorld* Client = Worlds.Make(ENetMode::Client);
    ASSERT_TRUE(Copy.ApplyServerList(Client, false, ServerList).has_value());
    UWorld* Host = Worlds.Make(ENetMode::Standalone);
    // A standalone world blocks the restore too. The failed call keeps the copy, so the same call
    // works once that world is gone.
    EXPECT_FALSE(Copy.RestoreAtEndOfPlay());
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "2");
    Worlds.Destroy(Host);
    EXPECT_TRUE(Copy.RestoreAtEndOfPlay());
    EXPECT_EQ(GetSettingText("Pathway.Challenge"), "1");
}
