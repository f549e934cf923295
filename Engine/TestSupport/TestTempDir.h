// A fresh folder under /tmp for one test, removed with everything in it when
// the test ends.
#pragma once
#include <cstdlib>
#include <ftw.h>
#include <stdio.h>
#include <string>

class FTestTempDir
{
public:
    FTestTempDir()
    {
        char Template[] = "/tmp/vorna-test-XXXXXX";
        const char* Made = mkdtemp(Template);
        Path = Made ? Made : "";
    }
    ~FTestTempDir()
    {
        if (!Path.empty())
        {
            nftw(Path.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
        }
    }
    FTestTempDir(const FTestTempDir&) = delete;
    FTestTempDir& operator=(const FTestTempDir&) = delete;

    const std::string& Get() const { return Path; }
    std::string operator/(const std::string& Name) const { return Path + "/" + Name; }

private:
    static int RemoveOne(const char* Name, const struct stat*, int, struct FTW*) { return remove(Name); }

    std::string Path;
};
