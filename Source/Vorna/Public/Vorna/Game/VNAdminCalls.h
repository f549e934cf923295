// UVNAdminCalls: the admin calls of one player controller, as a component the
// controller owns ("Admin"): change and reset a setting, log in, go to a
// gateway, and the server's reply. It alone keeps the login (replicated to the
// owning client only) and the last reply. The server checks every call again;
// texts from a client are capped before they are read. Game thread only.
#pragma once
#include "Net/NetReplication.h"
#include "World/ActorComponent.h"

#include "Object/Replicated.h"

#include <cstddef>
#include <string>

class AVNPlayerController;

class UVNAdminCalls : public UActorComponent
{
    VN_CLASS(UVNAdminCalls, UActorComponent)
public:
    // Admin texts and gateway names longer than this (UTF-16 units) are refused unread.
    static constexpr size_t MaxTextUnits = 128;
    static constexpr const char* NotAnAdminReply = "Not an admin: log in first (F12)";

    UVNAdminCalls();

    // Logged in, or the local player of a process that is no network client.
    bool IsAdmin() const;
    // Logged in as admin on this server (as this machine last heard).
    bool IsLoggedIn() const { return bAdmin; }
    // The server's login decision; clients receive it. A failed login clears it.
    void SetLoggedIn(bool bOn) { bAdmin = bOn; }
    // The last text that came through ClientAdminSays; empty before the first.
    const std::string& GetReply() const { return Reply; }
    // An admin text is short enough to be read.
    static bool IsReadable(const std::string& Text);

    // Each call runs in place with authority and goes to the server otherwise.
    virtual void ServerAdminChange_Implementation(const std::string& Key, const std::string& Value);
    VN_SERVER_CALL(ServerAdminChange, Reliable)
    virtual void ServerAdminReset_Implementation(const std::string& Key);
    VN_SERVER_CALL(ServerAdminReset, Reliable)
    virtual void ServerAdminLogin_Implementation(const std::string& Password);
    VN_SERVER_CALL(ServerAdminLogin, Reliable)
    virtual void ServerAdminGoTo_Implementation(const std::string& Gateway);
    VN_SERVER_CALL(ServerAdminGoTo, Reliable)
    virtual void ClientAdminSays_Implementation(const std::string& Message);
    VN_CLIENT_CALL(ClientAdminSays, Reliable)

private:
    AVNPlayerController* Controller() const;
    std::string CallerName() const;
    std::string LockoutKey() const;

    TReplicated<bool> bAdmin = false;
    std::string Reply;
};
