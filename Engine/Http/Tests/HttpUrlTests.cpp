/*
 * Pins down the text rules of the URL helpers with literal inputs and results; no network is
 * involved.
 */
#include "Http/HttpUrl.h"

#include <gtest/gtest.h>

TEST(HttpUrl, EncodesEveryByteButTheUnreservedOnes)
{
    EXPECT_EQ(VNHttp::UrlEncode("Az09-_.~"), "Az09-_.~");
    EXPECT_EQ(VNHttp::UrlEncode("a b/c?d#e%f"), "a%20b%2Fc%3Fd%23e%25f");
    // Two UTF-8 bytes and a control byte: each is encoded alone, and the 1 keeps its leading zero.
    EXPECT_EQ(VNHttp::UrlEncode("\xC3\xA9\x01"), "%C3%A9%01");
}

TEST(HttpUrl, PathSegmentsNeverClimbOrVanish)
{
    std::string Out = "untouched";
    for (const char* Refused : {"", ".", ".."})
    {
        EXPECT_FALSE(VNHttp::EncodePathSegment(Refused, Out)) << Refused;
        // A refusal must leave the caller's string as it was.
        EXPECT_EQ(Out, "untouched");
    }
    // Only one or two dots have a special meaning in a path; three are an ordinary name.
    EXPECT_TRUE(VNHttp::EncodePathSegment("...", Out));
    EXPECT_EQ(Out, "...");
    EXPECT_TRUE(VNHttp::EncodePathSegment("../x", Out));
    EXPECT_EQ(Out, "..%2Fx");
}

TEST(HttpUrl, JoinsWithOneSlashAndRedactsCredentials)
{
    EXPECT_EQ(VNHttp::JoinPath("http://h:1", "players"), "http://h:1/players");
    EXPECT_EQ(VNHttp::JoinPath("http://h:1/", "players"), "http://h:1/players");
    EXPECT_EQ(VNHttp::JoinPath("http://h:1/", "/players"), "http://h:1/players");
    EXPECT_EQ(VNHttp::JoinPath("http://h:1/api", "/players"), "http://h:1/api/players");

    // The '@' in "/x@y" lies after the authority and must survive, as must the port.
    EXPECT_EQ(VNHttp::RedactUserInfo("https://bob:pw@h.example:8/x@y"), "https://h.example:8/x@y");
    EXPECT_EQ(VNHttp::RedactUserInfo("https://h.example/x"), "https://h.example/x");
    EXPECT_EQ(VNHttp::RedactUserInfo("not a url"), "not a url");
}

TEST(HttpUrl, TellsUnencryptedRemoteAddresses)
{
    struct FCase
    {
        const char* Url;
        bool bUnencryptedRemote;
    };
    // The last entry puts a loopback address at the start of a longer name, behind user info; the
    // host is the whole name after '@', so it is remote.
    const FCase Cases[] = {
        {"http://players.example:8080", true},  {"HTTP://10.0.0.2/", true},
        {"http://127.0.0.1:8080", false},       {"http://localhost/", false},
        {"http://[::1]:80/", false},            {"https://players.example", false},
        {"http://u:p@127.0.0.1.evil.example/", true},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(VNHttp::IsUnencryptedRemote(Case.Url), Case.bUnencryptedRemote) << Case.Url;
    }
}
