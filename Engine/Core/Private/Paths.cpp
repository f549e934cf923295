/*
 * Locates the project's folders and provides path helpers that mostly work on text alone.
 * Initialize chooses the project folder and derives the config, content and saved folders from it,
 * each ending in a slash; the folder getters run it with defaults if it has not run yet. Relative
 * paths are joined to the working directory and then simplified as text, without following
 * symbolic links. ContentFileOf builds on these to turn an asset path into a file path below the
 * content folder.
 */
#include "Core/Paths.h"

#include "Core/StringUtil.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
struct FProjectFolders
{
    bool bInitialized = false;
    std::string Project;
    std::string Config;
    std::string Saved;
    std::string Content;
};

FProjectFolders& Folders()
{
    static FProjectFolders Instance;
    return Instance;
}

const FProjectFolders& InitializedFolders()
{
    // Explicit overrides belong in an Initialize call made at startup. A later call rewrites the
    // same strings, which changes the text behind references handed out earlier.
    if (!Folders().bInitialized)
    {
        FPaths::Initialize();
    }
    return Folders();
}

bool IsSeparator(char C)
{
    return C == '/' || C == '\\';
}

size_t LastSeparator(std::string_view Path)
{
    // Backslashes split names here, whereas NormalizeLexically splits only at "/".
    return Path.find_last_of("/\\");
}

std::string AsFolder(std::string Path)
{
    if (Path.empty() || Path.back() != '/')
    {
        Path += '/';
    }
    return Path;
}

std::optional<std::string> NonEmptyEnv(const char* Name)
{
    const char* Value = std::getenv(Name);
    // A variable that is set but empty counts as unset.
    if (!Value || !*Value)
    {
        return std::nullopt;
    }
    return std::string(Value);
}

std::string ExecutableFolder()
{
    std::vector<char> Buffer(4096);
    const ssize_t Length = readlink("/proc/self/exe", Buffer.data(), Buffer.size());
    // readlink cuts a long path without an error and adds no terminator. A completely filled
    // buffer may therefore hold a cut path and is rejected, and the string is built from Length.
    if (Length <= 0 || static_cast<size_t>(Length) >= Buffer.size())
    {
        return std::string();
    }
    return FPaths::GetPath(std::string_view(Buffer.data(), static_cast<size_t>(Length)));
}

bool IsRegularFile(const std::string& Path)
{
    struct stat Info{};
    // stat follows symbolic links, so a link to a regular file qualifies.
    return stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

std::string ChooseProjectDir(std::optional<std::string> Override)
{
    // The first source that answers wins: the override, the environment, the nearest marked folder
    // at or above the executable, then the working directory.
    if (Override && !Override->empty())
    {
        return *Override;
    }
    if (std::optional<std::string> FromEnv = NonEmptyEnv("VORNA_PROJECT_DIR"))
    {
        return *FromEnv;
    }
    const std::string ExeFolder = ExecutableFolder();
    if (!ExeFolder.empty())
    {
        if (std::optional<std::string> Found = FPaths::FindProjectDirAbove(ExeFolder))
        {
            return *Found;
        }
    }
    return FPaths::GetWorkingDirectory();
}

// Resolves "." and ".." and drops empty components; an absolute path stays at or below "/".
std::string NormalizeLexically(std::string_view Path)
{
    const bool bAbsolute = !Path.empty() && Path.front() == '/';
    // A lone "/" is left out because the root already ends in its slash.
    const bool bTrailingSlash = Path.size() > 1 && Path.back() == '/';
    std::vector<std::string_view> Parts;
    size_t Start = 0;
    // With "<=" the piece after a final slash is visited too; it is empty and gets dropped. An
    // empty path makes one such pass and ends as ".".
    while (Start <= Path.size())
    {
        size_t End = Path.find('/', Start);
        if (End == std::string_view::npos)
        {
            End = Path.size();
        }
        const std::string_view Part = Path.substr(Start, End - Start);
        if (Part == "..")
        {
            // A ".." removes the component before it, so "/a/./b/../c" becomes "/a/c". With
            // nothing left to remove it is kept in a relative path, as "a/../../b" becomes "../b",
            // and dropped in an absolute one, as "/../x" becomes "/x".
            if (!Parts.empty() && Parts.back() != "..")
            {
                Parts.pop_back();
            }
            else if (!bAbsolute)
            {
                Parts.push_back(Part);
            }
        }
        else if (!Part.empty() && Part != ".")
        {
            Parts.push_back(Part);
        }
        Start = End + 1;
    }
    std::string Out = bAbsolute ? "/" : "";
    for (size_t I = 0; I < Parts.size(); ++I)
    {
        Out += Parts[I];
        if (I + 1 < Parts.size())
        {
            Out += '/';
        }
    }
    if (bTrailingSlash && !Parts.empty())
    {
        Out += '/';
    }
    // A relative path that cancels out, such as "a/..", names the current folder.
    return Out.empty() ? std::string(".") : Out;
}
} // namespace

void FPaths::Initialize(std::optional<std::string> ProjectDirOverride, std::optional<std::string> SavedDirOverride)
{
    FProjectFolders& F = Folders();
    // The project folder comes first because the others are built from it. ChooseProjectDir and
    // its helpers must not call the folder getters: bInitialized is still false, so they would
    // enter Initialize again without end.
    F.Project = AsFolder(ConvertRelativeToFull(ChooseProjectDir(std::move(ProjectDirOverride))));
    std::optional<std::string> Saved = SavedDirOverride && !SavedDirOverride->empty() ? SavedDirOverride
                                                                                      : NonEmptyEnv("VORNA_SAVED_DIR");
    // A relative override is resolved against the working directory, not the project folder.
    F.Saved = AsFolder(Saved ? ConvertRelativeToFull(*Saved) : F.Project + "Saved");
    F.Config = F.Project + "Config/";
    F.Content = F.Project + "Content/";
    F.bInitialized = true;
}

const std::string& FPaths::ProjectDir()
{
    return InitializedFolders().Project;
}

const std::string& FPaths::ProjectConfigDir()
{
    return InitializedFolders().Config;
}

const std::string& FPaths::ProjectSavedDir()
{
    return InitializedFolders().Saved;
}

const std::string& FPaths::ProjectContentDir()
{
    return InitializedFolders().Content;
}

std::optional<std::string> FPaths::FindProjectDirAbove(std::string_view StartDir)
{
    std::string Folder = ConvertRelativeToFull(StartDir);
    while (true)
    {
        // The start folder is tested before its parents: "/opt/game/bin" is followed by
        // "/opt/game", "/opt" and finally "/".
        if (IsRegularFile(Combine(Folder, "Config/DefaultGame.ini")))
        {
            return AsFolder(Folder);
        }
        if (Folder == "/")
        {
            return std::nullopt;
        }
        Folder = GetPath(Folder);
    }
}

std::string FPaths::Combine(std::string_view A, std::string_view B)
{
    // An absolute B replaces A entirely, so callers that need to stay below A must check B first.
    if (A.empty() || (!B.empty() && B.front() == '/'))
    {
        return std::string(B);
    }
    if (B.empty())
    {
        return std::string(A);
    }
    std::string Out(A);
    // Adds a slash only where needed: "a" and "a/" joined with "b" both give "a/b".
    if (!IsSeparator(Out.back()))
    {
        Out += '/';
    }
    Out += B;
    return Out;
}

std::string FPaths::GetCleanFilename(std::string_view Path)
{
    const size_t Slash = LastSeparator(Path);
    return std::string(Slash == std::string_view::npos ? Path : Path.substr(Slash + 1));
}

std::string FPaths::GetBaseFilename(std::string_view Path)
{
    std::string Name = GetCleanFilename(Path);
    const size_t Dot = Name.rfind('.');
    // Only the last extension goes, so "a.tar.gz" becomes "a.tar". A leading dot is part of the
    // name, and ".profile" stays whole.
    if (Dot != std::string::npos && Dot > 0)
    {
        Name.resize(Dot);
    }
    return Name;
}

std::string FPaths::GetPath(std::string_view Path)
{
    const size_t Slash = LastSeparator(Path);
    if (Slash == std::string_view::npos)
    {
        return std::string();
    }
    // The parent of "/a" is the root, not an empty string, which is the answer for a path with no
    // separator. A trailing slash counts as a level: "/a/b/" gives "/a/b".
    return Slash == 0 ? std::string("/") : std::string(Path.substr(0, Slash));
}

std::string FPaths::GetExtension(std::string_view Path, bool bIncludeDot)
{
    const std::string Name = GetCleanFilename(Path);
    const size_t Dot = Name.rfind('.');
    // Follows the same rule as GetBaseFilename: a leading dot does not start an extension.
    if (Dot == std::string::npos || Dot == 0)
    {
        return std::string();
    }
    return Name.substr(bIncludeDot ? Dot : Dot + 1);
}

bool FPaths::IsRelative(std::string_view Path)
{
    return Path.empty() || Path.front() != '/';
}

std::string FPaths::ConvertRelativeToFull(std::string_view Path)
{
    if (IsRelative(Path))
    {
        return NormalizeLexically(Combine(GetWorkingDirectory(), Path));
    }
    return NormalizeLexically(Path);
}

std::string FPaths::GetWorkingDirectory()
{
    std::vector<char> Buffer(4096);
    while (getcwd(Buffer.data(), Buffer.size()) == nullptr)
    {
        // ERANGE means the buffer is too small, so it doubles from 4096 bytes up to 1 MiB. Any
        // other error, such as a deleted folder, gives an empty string.
        if (errno != ERANGE || Buffer.size() >= (1u << 20))
        {
            return std::string();
        }
        Buffer.resize(Buffer.size() * 2);
    }
    return std::string(Buffer.data());
}

bool FPaths::IsSafeFileName(std::string_view Name)
{
    if (Name.empty() || Name.size() > 255 || Name == "." || Name == "..")
    {
        return false;
    }
    // The length is given because the set contains a NUL, where a plain C string would end.
    return Name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string FPaths::ContentFileOf(std::string_view AssetPath, std::string_view Extension)
{
    constexpr std::string_view GameRoot = "/Game/";
    AssetPath = VNString::TrimView(AssetPath);
    // The last dot separates file from object: "/Game/Maps/Town.Town" with extension ".json" leads
    // to "Maps/Town.json" in the content folder. The part after the dot must not be empty but is
    // otherwise unused.
    const size_t Dot = AssetPath.rfind('.');
    if (AssetPath.substr(0, GameRoot.size()) != GameRoot || Dot == std::string_view::npos || Dot < GameRoot.size() ||
        Dot + 1 == AssetPath.size())
    {
        return std::string();
    }
    std::string Relative;
    std::string_view Rest = AssetPath.substr(GameRoot.size(), Dot - GameRoot.size());
    while (!Rest.empty())
    {
        const size_t Slash = Rest.find('/');
        const std::string_view Part = Rest.substr(0, Slash);
        // Each component is checked by itself, so ".." cannot lead out of the content folder and a
        // doubled slash fails as an empty name. The second test catches a slash at the very end,
        // which would otherwise just end the loop.
        if (!IsSafeFileName(Part) || (Slash != std::string_view::npos && Slash + 1 == Rest.size()))
        {
            return std::string();
        }
        Relative += (Relative.empty() ? "" : "/") + std::string(Part);
        Rest = Slash == std::string_view::npos ? std::string_view() : Rest.substr(Slash + 1);
    }
    // Relative is empty when the dot directly follows the root, as in "/Game/.Town".
    return Relative.empty() ? std::string() : Combine(ProjectContentDir(), Relative + std::string(Extension));
}
