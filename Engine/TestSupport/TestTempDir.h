// A fresh folder for one test or benchmark, in the temporary folder the
// environment names (TMPDIR, else /tmp), removed with everything in it when
// the object goes.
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
        std::string Template = Root() + "/vorna-test-XXXXXX";
        const char* Made = mkdtemp(Template.data());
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
    static std::string Root()
    {
        const char* Named = std::getenv("TMPDIR");
        std::string Folder = Named && Named[0] != '\0' ? Named : "/tmp";
        while (Folder.size() > 1 && Folder.back() == '/')
        {
            Folder.pop_back();
        }
        return Folder;
    }
    static int RemoveOne(const char* Name, const struct stat*, int, struct FTW*) { return remove(Name); }

    std::string Path;
};
