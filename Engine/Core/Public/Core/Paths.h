// Where the project lives on disk, and lexical helpers for '/'-separated paths.
// The folders are resolved once (Initialize, or lazily on first use) and kept
// for the process; folder getters end in '/'. Game thread only.
#pragma once
#include <optional>
#include <string>
#include <string_view>

struct FPaths
{
    // ProjectDir: the override, else $VORNA_PROJECT_DIR, else the nearest folder at or above
    // the executable's folder that holds Config/DefaultGame.ini, else the working directory.
    // SavedDir: the override, else $VORNA_SAVED_DIR, else ProjectDir/Saved.
    // An empty override or variable counts as absent. Relative choices are made absolute
    // against the working directory. May be called again (tests do).
    static void Initialize(std::optional<std::string> ProjectDirOverride = std::nullopt,
                           std::optional<std::string> SavedDirOverride = std::nullopt);

    static const std::string& ProjectDir();
    static const std::string& ProjectConfigDir();
    static const std::string& ProjectSavedDir();
    static const std::string& ProjectContentDir();

    // The nearest folder at or above StartDir holding Config/DefaultGame.ini (ending in '/').
    static std::optional<std::string> FindProjectDirAbove(std::string_view StartDir);

    // A then B with one '/' between (none added when A ends in '/' or '\'). An empty
    // side gives the other; an absolute B gives B.
    static std::string Combine(std::string_view A, std::string_view B);
    // Both '/' and '\' separate folders here.
    static std::string GetCleanFilename(std::string_view Path);   // "a/b.txt" -> "b.txt"
    static std::string GetBaseFilename(std::string_view Path);    // "a/b.txt" -> "b"
    static std::string GetPath(std::string_view Path);            // "a/b.txt" -> "a", "/b" -> "/", "b" -> ""
    // "a/b.tar.gz" -> "gz" ("." first when asked); a name that only starts with '.' has none.
    static std::string GetExtension(std::string_view Path, bool bIncludeDot = false);
    static bool IsRelative(std::string_view Path);
    // Against the working directory, with "." and ".." resolved lexically and doubled '/' removed.
    static std::string ConvertRelativeToFull(std::string_view Path);
    static std::string GetWorkingDirectory();

    // True for a single plain file-name component, safe to build from outside input
    // (player ids): not empty, no '/', '\' or NUL, not "." or "..", at most 255 bytes.
    static bool IsSafeFileName(std::string_view Name);
    // The file under the Content folder that an asset path "/Game/<folders>/<file>.<object>" of safe
    // names stands for, with Extension (".gltf") appended to <file>; empty for any other text.
    static std::string ContentFileOf(std::string_view AssetPath, std::string_view Extension);
};
