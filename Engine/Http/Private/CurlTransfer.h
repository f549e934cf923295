// One request on a libcurl easy handle: checks what it is asked to send,
// sets the handle up (no redirects, paths as they stand, http and https only,
// a whole-request time-out, a cap on the answer), collects the answer and
// turns libcurl's result into an FHttpResponse. Owned by the manager.
#pragma once
#include "Http/HttpRequest.h"

#include <curl/curl.h>

#include <string>

class FCurlTransfer
{
public:
    FCurlTransfer(FHttpRequest InRequest, FHttpCompletion InCompletion);
    ~FCurlTransfer();
    FCurlTransfer(const FCurlTransfer&) = delete;
    FCurlTransfer& operator=(const FCurlTransfer&) = delete;

    // Makes the easy handle; false with a reason when the request can't be sent as asked.
    bool Prepare(std::string& OutError);
    CURL* GetHandle() const { return Easy; }
    FHttpResponse MakeResponse(CURLcode Result);

    FHttpCompletion Completion;

private:
    static size_t OnBodyBytes(char* Data, size_t Size, size_t Count, void* UserData);
    bool CheckRequest(std::string& OutError) const;
    bool AddHeaders(std::string& OutError);
    void SetVerbAndBody();

    FHttpRequest Request;
    CURL* Easy = nullptr;
    curl_slist* HeaderList = nullptr;
    std::string Received;
    bool bTooLarge = false;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
};
