// A test double of the player controller behind the admin panel: it records
// every admin call and, when asked, plays the server by applying changes and
// resets to the process's override layer (as a listen server's would).
#pragma once
#include "Vorna/Settings/VNSettingOverrides.h"
#include "Vorna/UI/VNAdminChannel.h"

#include <string>
#include <utility>
#include <vector>

class FAdminTestChannel : public IVNAdminChannel
{
public:
    bool bAdmin = false;
    bool bApplies = false; // changes and resets reach the override layer
    std::string Reply;
    std::vector<std::string> Logins;
    std::vector<std::pair<std::string, std::string>> Changes;
    std::vector<std::string> Resets;
    std::vector<std::string> GoTos;

    bool IsAdmin() const override { return bAdmin; }
    void AdminLogin(const std::string& Password) override { Logins.push_back(Password); }
    void AdminChange(const std::string& Key, const std::string& Value) override
    {
        Changes.emplace_back(Key, Value);
        if (bApplies)
        {
            SetSetting(Key, Value, &Reply);
        }
    }
    void AdminReset(const std::string& Key) override
    {
        Resets.push_back(Key);
        if (bApplies)
        {
            Key.empty() ? RestoreAllSettings() : RestoreSetting(Key);
        }
    }
    void AdminGoTo(const std::string& Gateway) override { GoTos.push_back(Gateway); }
    const std::string& GetAdminReply() const override { return Reply; }
    int32 GetChangedSettingCount() const override { return static_cast<int32>(CurrentOverrides().size()); }
};
