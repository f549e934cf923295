/*
 * Wraps the JSON library so that malformed text or an unexpected type comes back as a discarded
 * value, nullopt or null instead of an exception. StringMember matches its key exactly;
 * FindIgnoringCase walks the members in order.
 */
#include "ServiceJson.h"

#include <strings.h>

FServiceJson VNServiceJson::Parse(const std::string& Text)
{
    return FServiceJson::parse(Text, nullptr, false);
}

std::optional<std::string> VNServiceJson::StringMember(const FServiceJson& Object, const char* Key)
{
    if (!Object.is_object())
    {
        return std::nullopt;
    }
    const auto Found = Object.find(Key);
    return Found != Object.end() && Found->is_string() ? std::optional<std::string>(Found->get<std::string>())
                                                       : std::nullopt;
}

const FServiceJson* VNServiceJson::FindIgnoringCase(const FServiceJson& Object, const std::string& Key)
{
    if (!Object.is_object())
    {
        return nullptr;
    }
    for (auto Member = Object.begin(); Member != Object.end(); ++Member)
    {
        // Sizes are compared first because strncasecmp over Key's length alone would let "levelUp"
        // match "level".
        if (Member.key().size() == Key.size() && strncasecmp(Member.key().c_str(), Key.c_str(), Key.size()) == 0)
        {
            return &Member.value();
        }
    }
    return nullptr;
}

std::string VNServiceJson::Text(const FServiceJson& Value)
{
    return Value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
