/*
 * Keeps account tokens in the desktop's Secret Service, and can tell beforehand whether such a
 * service is within reach. Put, Get and Delete each make one blocking libsecret call and find an
 * entry by the same schema, lower-cased URL and username, so these must be built alike in all
 * three. Errors are freed and reduced to a plain result: false, no value, or nothing at all for
 * Delete. The availability check uses a D-Bus connection of its own and doesn't touch any entry.
 */
#include "VNSecretServiceStore.h"

#include "Core/StringUtil.h"

#include <libsecret/secret.h>

#include <sys/stat.h>

#include <cstdlib>

namespace
{
const SecretSchema* SessionSchema()
{
    // Built once, on the first call, and kept for the life of the process, so the returned pointer
    // stays valid. Made starts zeroed, and the first attribute without a name marks the end of the
    // list for libsecret.
    static const SecretSchema Schema = []
    {
        SecretSchema Made{};
        Made.name = "org.vorna.AccountSession";
        Made.flags = SECRET_SCHEMA_NONE;
        Made.attributes[0].name = "url";
        Made.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        Made.attributes[1].name = "username";
        Made.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return Made;
    }();
    return &Schema;
}

// Lower case lets addresses that differ only in case share one entry. The username is used as
// given, so its case does matter.
std::string UrlAttribute(const FVNCredentialKey& Key)
{
    return VNString::ToLower(Key.Url);
}

// The session bus address GLib would use, without ever starting a bus (no autolaunch).
std::string SessionBusAddress()
{
    const char* FromEnvironment = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A variable that is set but empty counts as unset, and the runtime folder is tried next.
    if (FromEnvironment && FromEnvironment[0])
    {
        return FromEnvironment;
    }
    const char* RuntimeDir = std::getenv("XDG_RUNTIME_DIR");
    struct stat Info{};
    const std::string Socket = RuntimeDir && RuntimeDir[0] ? std::string(RuntimeDir) + "/bus" : std::string();
    // The path must exist and be a socket; a plain file named "bus" doesn't count. The empty
    // result otherwise makes IsSecretServiceRunning answer false without trying to connect.
    if (!Socket.empty() && stat(Socket.c_str(), &Info) == 0 && S_ISSOCK(Info.st_mode))
    {
        return "unix:path=" + Socket;
    }
    return std::string();
}

// Asks the bus daemon one question and waits at most 1000 ms. A "(b)" reply is taken as it is; any
// other is read as a list of names, and Out tells whether the secrets service is among them. On
// failure Out isn't touched, so the caller must set it first.
bool CallForBool(GDBusConnection* Bus, const char* Method, GVariant* Arguments, const char* ReplyType, bool& Out)
{
    GError* Error = nullptr;
    GVariant* Reply = g_dbus_connection_call_sync(Bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", Method, Arguments, G_VARIANT_TYPE(ReplyType),
                                                  G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &Error);
    if (!Reply)
    {
        g_clear_error(&Error);
        return false;
    }
    if (g_variant_is_of_type(Reply, G_VARIANT_TYPE("(b)")))
    {
        gboolean Value = FALSE;
        g_variant_get(Reply, "(b)", &Value);
        Out = Value != FALSE;
    }
    else
    {
        GVariant* Names = g_variant_get_child_value(Reply, 0);
        const gchar* Wanted = "org.freedesktop.secrets";
        gsize Count = 0;
        const gchar** List = g_variant_get_strv(Names, &Count);
        Out = false;
        for (gsize I = 0; I < Count; ++I)
        {
            Out = Out || g_strcmp0(List[I], Wanted) == 0;
        }
        // g_variant_get_strv allocates only the array; the strings belong to Names. So the array
        // alone is freed, and Names is released after the last comparison.
        g_free(List);
        g_variant_unref(Names);
    }
    g_variant_unref(Reply);
    return true;
}
} // namespace

bool FVNSecretServiceStore::Put(const FVNCredentialKey& Key, const std::string& Token)
{
    const std::string Url = UrlAttribute(Key);
    const std::string Label = "Vorna account session (" + Key.Username + " at " + Url + ")";
    GError* Error = nullptr;
    // The attributes are a variable argument list of name and value pairs that the final nullptr
    // must end. An entry with the same attributes is replaced, not doubled.
    const gboolean bStored = secret_password_store_sync(SessionSchema(), SECRET_COLLECTION_DEFAULT, Label.c_str(),
                                                        Token.c_str(), nullptr, &Error, "url", Url.c_str(), "username",
                                                        Key.Username.c_str(), nullptr);
    g_clear_error(&Error);
    return bStored != FALSE;
}

std::optional<std::string> FVNSecretServiceStore::Get(const FVNCredentialKey& Key)
{
    const std::string Url = UrlAttribute(Key);
    GError* Error = nullptr;
    gchar* Found = secret_password_lookup_sync(SessionSchema(), nullptr, &Error, "url", Url.c_str(), "username",
                                               Key.Username.c_str(), nullptr);
    g_clear_error(&Error);
    // Null stands for both "no such entry" and a failed lookup; the caller can't tell them apart.
    if (!Found)
    {
        return std::nullopt;
    }
    // Copied before the library's buffer is released, which must be done with secret_password_free
    // because it also wipes the memory.
    std::string Token(Found);
    secret_password_free(Found);
    // An entry holding an empty token counts as no entry.
    return Token.empty() ? std::nullopt : std::optional<std::string>(std::move(Token));
}

void FVNSecretServiceStore::Delete(const FVNCredentialKey& Key)
{
    const std::string Url = UrlAttribute(Key);
    GError* Error = nullptr;
    secret_password_clear_sync(SessionSchema(), nullptr, &Error, "url", Url.c_str(), "username", Key.Username.c_str(),
                               nullptr);
    g_clear_error(&Error);
}

namespace Vorna::Credentials
{
// True when the service has an owner on the bus or could be started on demand. Both flags start
// false, so a call that fails or times out counts as a no.
bool IsSecretServiceRunning()
{
    const std::string Address = SessionBusAddress();
    if (Address.empty())
    {
        return false;
    }
    GError* Error = nullptr;
    // The message bus flag makes GLib greet the daemon on connecting, which a bus requires before
    // it answers other calls.
    const auto Flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                         G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GDBusConnection* Bus = g_dbus_connection_new_for_address_sync(Address.c_str(), Flags, nullptr, nullptr, &Error);
    if (!Bus)
    {
        g_clear_error(&Error);
        return false;
    }
    bool bOwned = false;
    bool bActivatable = false;
    CallForBool(Bus, "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), "(b)", bOwned);
    if (!bOwned)
    {
        CallForBool(Bus, "ListActivatableNames", nullptr, "(as)", bActivatable);
    }
    // This connection is private to the function, not GLib's shared one, so closing it disturbs no
    // one else.
    g_dbus_connection_close_sync(Bus, nullptr, nullptr);
    g_object_unref(Bus);
    return bOwned || bActivatable;
}
} // namespace Vorna::Credentials
