// Whole-file reads and writes, and the few folder operations the game needs.
// A whole-file save goes to "<Path>.part", is flushed to disk, then renamed over
// Path, so readers see the old file or the new one, never a torn one. Every
// failure is a false plus a sentence naming the path and the system's reason.
// Text is written as the bytes given (UTF-8); reads turn UTF-16 with a BOM into
// UTF-8 and drop a UTF-8 BOM.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What a path names, after symbolic links.
enum class EPathKind : unsigned char
{
    Nothing,
    File,
    Folder,
    Fifo,
    Socket,
    Device,
};

struct FFileHelper
{
    static constexpr size_t DefaultMaxLoadBytes = 64u * 1024 * 1024;

    // Creates missing parent folders. On failure the old Path is untouched and no .part is left.
    static bool SaveStringToFile(std::string_view Text, const std::string& Path, std::string& OutError);
    // Refuses files over MaxBytes. A missing file gives "<Path> does not exist".
    static bool LoadFileToString(const std::string& Path, std::string& Out, std::string& OutError,
                                 size_t MaxBytes = DefaultMaxLoadBytes);
    // Adds Text at the end (creating the file and its folders), for logs such as telemetry.
    static bool AppendStringToFile(std::string_view Text, const std::string& Path, std::string& OutError);

    static bool FileExists(const std::string& Path);      // a regular file (after symlinks)
    static bool DirectoryExists(const std::string& Path);
    static EPathKind GetPathKind(const std::string& Path);
    // "nothing", "a file", "a folder", "a FIFO", "a socket", "a device", for messages.
    static const char* DescribePathKind(EPathKind Kind);
    // Creates Path and every missing folder above it; true when it exists as a folder afterwards.
    static bool MakeDirectoryTree(const std::string& Path);
    static bool MakeDirectoryTree(const std::string& Path, std::string& OutError);
    // True when no file is left at Path (also when there was none). Never removes a folder.
    static bool DeleteFile(const std::string& Path);
    // Replaces To when it exists; creates To's folders; copies across file systems.
    static bool MoveFile(const std::string& From, const std::string& To, std::string& OutError);
    // Names (not paths) of the regular files directly in Folder whose extension matches,
    // ignoring case ("json" or ".json"; empty for every file), sorted.
    static std::vector<std::string> ListFiles(const std::string& Folder, std::string_view Extension);
};
