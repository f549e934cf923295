/*
 * Gives verbs their wire names and keeps a request's header list free of repeated names as long as
 * it is filled through SetHeader.
 */
#include "Http/HttpRequest.h"

#include "Core/StringUtil.h"

const char* LexToString(EHttpVerb Verb)
{
    switch (Verb)
    {
    case EHttpVerb::Get:
        return "GET";
    case EHttpVerb::Post:
        return "POST";
    case EHttpVerb::Put:
        return "PUT";
    case EHttpVerb::Delete:
        return "DELETE";
    }
    // Reached only by a value outside the enumerators.
    return "GET";
}

void FHttpRequest::SetHeader(std::string_view Name, std::string_view Value)
{
    for (FHttpHeader& Header : Headers)
    {
        if (VNString::EqualsIgnoreCase(Header.Name, Name))
        {
            Header.Value = std::string(Value);
            return;
        }
    }
    Headers.push_back(FHttpHeader{std::string(Name), std::string(Value)});
}

// The pointer goes into Headers, so adding a header may invalidate it; null means the name is
// absent.
const std::string* FHttpRequest::FindHeader(std::string_view Name) const
{
    for (const FHttpHeader& Header : Headers)
    {
        if (VNString::EqualsIgnoreCase(Header.Name, Name))
        {
            return &Header.Value;
        }
    }
    return nullptr;
}
