/*
 * Carries one HTTP request through libcurl. Prepare() must succeed first: it checks the request,
 * makes the easy handle and sets its options. While the transfer runs, OnBodyBytes() gathers the
 * body up to the cap, and MakeResponse() then turns the result code into an answer or an error
 * text. The handle keeps pointers to this object, its header list, its error buffer and the
 * request's body, so the object must stay alive and those must stay unchanged until the transfer
 * is over.
 */
#include "CurlTransfer.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

#include <cmath>
#include <cstdlib>

namespace
{
bool HasLineBreakOrNul(std::string_view Text)
{
    // The length is given because a view made from the bare literal would stop before the NUL. A
    // line break in a value would start a new header line, and a NUL would cut the text at
    // c_str().
    return Text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// RFC 7230 token characters: what a header name may hold.
bool IsHeaderName(std::string_view Name)
{
    // The loop below would let an empty name pass.
    if (Name.empty())
    {
        return false;
    }
    for (char C : Name)
    {
        const bool bAlnum = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
        if (!bAlnum && std::string_view("!#$%&'*+-.^_`|~").find(C) == std::string_view::npos)
        {
            return false;
        }
    }
    return true;
}

long TimeoutMilliseconds(float Seconds)
{
    // NaN has to be caught here, since it compares false with the maximum below. Infinity also
    // becomes the default, not the maximum.
    if (!std::isfinite(Seconds) || Seconds <= 0.0f)
    {
        Seconds = FHttpRequest::DefaultTimeoutSeconds;
    }
    if (Seconds > FHttpRequest::MaxTimeoutSeconds)
    {
        Seconds = FHttpRequest::MaxTimeoutSeconds;
    }
    const long Milliseconds = static_cast<long>(std::lround(static_cast<double>(Seconds) * 1000.0));
    // libcurl reads a time-out of 0 as none at all, so 0.0004 seconds, which rounds to 0, becomes
    // 1 millisecond.
    return Milliseconds < 1 ? 1 : Milliseconds;
}

// This machine is never reached through a proxy; the user's own exceptions still apply.
std::string NoProxyList()
{
    const char* Lower = std::getenv("no_proxy");
    const char* Upper = std::getenv("NO_PROXY");
    // The lower-case variable wins unless it is unset or empty. Upper may be null, which the next
    // line checks.
    const char* FromEnvironment = Lower && Lower[0] ? Lower : Upper;
    std::string List = FromEnvironment && FromEnvironment[0] ? std::string(FromEnvironment) + "," : std::string();
    return List + "localhost,127.0.0.1,::1";
}

std::string DescribeFailure(CURLcode Result, const char* Detail)
{
    switch (Result)
    {
    case CURLE_OPERATION_TIMEDOUT:
        return "the request timed out";
    case CURLE_COULDNT_CONNECT:
        return "the connection was refused or failed";
    case CURLE_COULDNT_RESOLVE_HOST:
        return "the host name could not be resolved";
    default:
        break;
    }
    // libcurl's own detail is preferred; the buffer is empty when it wrote none, and the general
    // text for the code is used then.
    return Detail && Detail[0] ? std::string(Detail) : std::string(curl_easy_strerror(Result));
}
} // namespace

FCurlTransfer::FCurlTransfer(FHttpRequest InRequest, FHttpCompletion InCompletion)
    : Completion(std::move(InCompletion)), Request(std::move(InRequest))
{
}

FCurlTransfer::~FCurlTransfer()
{
    // Easy is null when Prepare() refused the request early. The list is freed after the handle,
    // which refers to it without a copy. A handle that was added to a multi handle must be removed
    // from it before this runs.
    if (Easy)
    {
        curl_easy_cleanup(Easy);
    }
    curl_slist_free_all(HeaderList);
}

bool FCurlTransfer::CheckRequest(std::string& OutError) const
{
    const bool bHttp = VNString::StartsWithIgnoreCase(Request.Url, "http://") ||
                       VNString::StartsWithIgnoreCase(Request.Url, "https://");
    if (!bHttp)
    {
        OutError = "only http:// and https:// addresses can be requested";
        return false;
    }
    for (char C : Request.Url)
    {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would be refused as control characters.
        if (static_cast<unsigned char>(C) <= 0x20 || C == 0x7F)
        {
            OutError = "the address holds a blank or a control character";
            return false;
        }
    }
    const bool bTakesBody = Request.Verb == EHttpVerb::Post || Request.Verb == EHttpVerb::Put;
    // SetVerbAndBody() hands over a body for POST and PUT only, so one on another verb would be
    // dropped without a word.
    if (!bTakesBody && !Request.Body.empty())
    {
        OutError = VNPrintf("a %s request can't carry a body", LexToString(Request.Verb));
        return false;
    }
    for (const FHttpHeader& Header : Request.Headers)
    {
        // A bad name appears as "?" in the message; a good name with a bad value is quoted.
        if (!IsHeaderName(Header.Name) || HasLineBreakOrNul(Header.Value))
        {
            // The value is not quoted: it may be a token.
            OutError = VNPrintf("the header \"%s\" can't be sent as given",
                                IsHeaderName(Header.Name) ? Header.Name.c_str() : "?");
            return false;
        }
    }
    return true;
}

bool FCurlTransfer::AddHeaders(std::string& OutError)
{
    auto Append = [this](const std::string& Line)
    {
        // On failure this returns null and leaves the old list intact, so HeaderList is replaced
        // only on success and the destructor can still free it. The text is copied, so a temporary
        // line will do.
        curl_slist* Grown = curl_slist_append(HeaderList, Line.c_str());
        if (Grown)
        {
            HeaderList = Grown;
        }
        return Grown != nullptr;
    };
    // Once an append fails, the && chain skips the rest and the whole request is refused, not sent
    // with headers lacking.
    bool bOk = true;
    for (const FHttpHeader& Header : Request.Headers)
    {
        // "Name;" is libcurl's way of sending a header with an empty value.
        bOk = bOk && Append(Header.Value.empty() ? Header.Name + ";" : Header.Name + ": " + Header.Value);
    }
    // No 100-continue round trip for larger bodies.
    bOk = bOk && Append("Expect:");
    // libcurl would add a form content type to a POST or PUT that names none.
    const bool bTakesBody = Request.Verb == EHttpVerb::Post || Request.Verb == EHttpVerb::Put;
    // A name with a colon and no value tells libcurl to leave out a header it would add itself, as
    // with "Expect:" above.
    if (bTakesBody && !Request.FindHeader("Content-Type"))
    {
        bOk = bOk && Append("Content-Type:");
    }
    if (!bOk)
    {
        OutError = "out of memory for the request's headers";
    }
    return bOk;
}

void FCurlTransfer::SetVerbAndBody()
{
    switch (Request.Verb)
    {
    case EHttpVerb::Get:
        curl_easy_setopt(Easy, CURLOPT_HTTPGET, 1L);
        return;
    case EHttpVerb::Delete:
        curl_easy_setopt(Easy, CURLOPT_CUSTOMREQUEST, "DELETE");
        return;
    case EHttpVerb::Put:
    case EHttpVerb::Post:
        curl_easy_setopt(Easy, CURLOPT_POST, 1L);
        // PUT is set up as a POST with another method name, so both send the body from memory in
        // the same way.
        if (Request.Verb == EHttpVerb::Put)
        {
            curl_easy_setopt(Easy, CURLOPT_CUSTOMREQUEST, "PUT");
        }
        // libcurl keeps this pointer and makes no copy. The explicit size lets a body with NUL
        // bytes go out whole.
        curl_easy_setopt(Easy, CURLOPT_POSTFIELDS, Request.Body.data());
        curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Request.Body.size()));
        return;
    }
}

// Call it once per object: a second call would replace Easy and append the headers again. After a
// failure the destructor frees what was made.
bool FCurlTransfer::Prepare(std::string& OutError)
{
    if (!CheckRequest(OutError))
    {
        return false;
    }
    Easy = curl_easy_init();
    if (!Easy)
    {
        OutError = "libcurl could not make a request";
        return false;
    }
    if (!AddHeaders(OutError))
    {
        return false;
    }
    // Whoever drives the handle can get back to this object through CURLINFO_PRIVATE.
    curl_easy_setopt(Easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(Easy, CURLOPT_ERRORBUFFER, ErrorBuffer);
    // Keeps libcurl from using signals for time-outs, which matters in a program with several
    // threads.
    curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as an ordinary answer with its 3xx status.
    curl_easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(Easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(Easy, CURLOPT_TIMEOUT_MS, TimeoutMilliseconds(Request.TimeoutSeconds));
    // Stops an answer whose announced length is over the cap; OnBodyBytes() counts the bytes for
    // those that announce none.
    curl_easy_setopt(Easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Request.MaxResponseBytes));
    curl_easy_setopt(Easy, CURLOPT_USERAGENT, "Vorna");
    const std::string NoProxy = NoProxyList();
    // libcurl copies string options like this one, so the local may go out of scope.
    curl_easy_setopt(Easy, CURLOPT_NOPROXY, NoProxy.c_str());
    curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, HeaderList);
    curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &FCurlTransfer::OnBodyBytes);
    curl_easy_setopt(Easy, CURLOPT_WRITEDATA, this);
    SetVerbAndBody();
    if (curl_easy_setopt(Easy, CURLOPT_URL, Request.Url.c_str()) != CURLE_OK)
    {
        OutError = "the address can't be used";
        return false;
    }
    return true;
}

size_t FCurlTransfer::OnBodyBytes(char* Data, size_t Size, size_t Count, void* UserData)
{
    auto* Self = static_cast<FCurlTransfer*>(UserData);
    const size_t Bytes = Size * Count;
    // Received grows only past this check, so it never exceeds the cap and the subtraction can't
    // wrap. With a cap of 10 and 8 bytes held, 2 more are taken and 3 are refused.
    if (Bytes > Self->Request.MaxResponseBytes - Self->Received.size())
    {
        Self->bTooLarge = true;
        return 0; // ends the transfer with a write error
    }
    Self->Received.append(Data, Bytes);
    return Bytes;
}

FHttpResponse FCurlTransfer::MakeResponse(CURLcode Result)
{
    FHttpResponse Response;
    // Tested first, because a transfer ended by OnBodyBytes() reports only a write error, which
    // would hide the real cause.
    if (bTooLarge || Result == CURLE_FILESIZE_EXCEEDED)
    {
        Response.Error = VNPrintf("the answer was larger than %zu bytes", Request.MaxResponseBytes);
        return Response;
    }
    long Code = 0;
    if (Result == CURLE_OK)
    {
        curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &Code);
    }
    // Only a missing or out-of-range status counts as an error here. A 404 is a complete answer,
    // returned with its status and body.
    if (Result != CURLE_OK || Code <= 0 || Code > 999)
    {
        Response.Error = Result == CURLE_OK ? std::string("no HTTP answer came") : DescribeFailure(Result, ErrorBuffer);
        return Response;
    }
    Response.Status = static_cast<int32>(Code);
    // Moves the body out, so call this once per transfer.
    Response.Body = std::move(Received);
    return Response;
}
