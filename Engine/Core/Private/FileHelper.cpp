/*
 * Reads, writes, moves and lists files through POSIX calls, with failures described in OutError.
 * Saving writes a .part file next to the target, syncs it, renames it over the target and then
 * syncs the folder, so the target's name leads to either the old contents or the complete new
 * ones. Loading opens the file first, checks the open descriptor, reads under a byte limit and
 * only then decodes. MakeTree and WritePartFile hand back a bare reason or errno, which their
 * callers wrap with the path.
 */
#include "Core/FileHelper.h"

#include "Core/Format.h"
#include "Core/Paths.h"
#include "Core/StringUtil.h"
#include "TextFileDecoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* ErrorText(int Error)
{
    return std::strerror(Error);
}

std::string ParentFolder(const std::string& Path)
{
    return FPaths::GetPath(Path);
}

// Creates Folder and the folders above it. On false, Reason is "creating the folder X failed: why".
bool MakeTree(const std::string& Folder, std::string& Reason)
{
    // An empty Folder comes from a path that names none, so there is nothing to create.
    if (Folder.empty() || FFileHelper::DirectoryExists(Folder))
    {
        return true;
    }
    // Each prefix ending just before a '/', then the whole path.
    for (size_t End = Folder.find('/', 1);; End = Folder.find('/', End + 1))
    {
        // The search starts at index 1, so a leading slash gives no prefix of its own: "/a/b"
        // yields "/a" and then, with End at npos, "/a/b".
        const std::string Prefix = Folder.substr(0, End);
        // A folder that is already there, perhaps made by another process a moment ago, counts as
        // success.
        if (!Prefix.empty() && mkdir(Prefix.c_str(), 0755) != 0 && !(errno == EEXIST && FFileHelper::DirectoryExists(Prefix)))
        {
            // EEXIST would read as if the folder were there, when something else is standing in
            // its place; ENOTDIR says so.
            const int Error = errno == EEXIST ? ENOTDIR : errno;
            Reason = VNPrintf("creating the folder %s failed: %s", Prefix.c_str(), ErrorText(Error));
            return false;
        }
        if (End == std::string::npos)
        {
            return true;
        }
    }
}

bool MakeParentFolders(const std::string& Path, std::string& Reason)
{
    return MakeTree(ParentFolder(Path), Reason);
}

bool WriteAll(FILE* File, std::string_view Text)
{
    // An empty view may hold a null pointer, so fwrite is not called for it.
    return Text.empty() || std::fwrite(Text.data(), 1, Text.size(), File) == Text.size();
}

// Writes and syncs Text into a fresh PartPath; on false, Error holds errno of the failed step.
// A stale .part (even a symlink left by someone else) is replaced, never written through.
bool WritePartFile(std::string_view Text, const std::string& PartPath, int& Error)
{
    unlink(PartPath.c_str());
    // O_EXCL makes the open fail if anything, even a dangling symlink, still has this name.
    const int Fd = open(PartPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (Fd < 0)
    {
        Error = errno;
        return false;
    }
    // Once this succeeds File owns Fd and fclose closes both; only on failure must Fd be closed by
    // hand.
    FILE* File = fdopen(Fd, "wb");
    if (!File)
    {
        Error = errno;
        close(Fd);
        return false;
    }
    // The order matters: fflush hands stdio's buffer to the kernel, and fsync can only sync what
    // the kernel already has.
    bool bOk = WriteAll(File, Text) && std::fflush(File) == 0 && fsync(Fd) == 0;
    // errno is taken now because fclose may overwrite it. The file is closed either way, but a
    // close error counts only if no earlier step failed.
    Error = bOk ? 0 : errno;
    if (std::fclose(File) != 0 && bOk)
    {
        Error = errno;
        bOk = false;
    }
    return bOk;
}

// So the rename itself survives a crash; a failure here loses nothing already written.
void SyncFolder(const std::string& Folder)
{
    const int Fd = open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd >= 0)
    {
        fsync(Fd);
        close(Fd);
    }
}

bool ReadAll(int Fd, size_t MaxBytes, std::string& Out, bool& bTooBig, int& Error)
{
    char Buffer[65536];
    while (true)
    {
        const ssize_t Count = read(Fd, Buffer, sizeof(Buffer));
        if (Count < 0)
        {
            // A signal interrupted the read before it got any bytes, so it is simply tried again.
            if (errno == EINTR)
            {
                continue;
            }
            Error = errno;
            return false;
        }
        if (Count == 0)
        {
            return true;
        }
        // The test comes before the append, so Out never grows past MaxBytes; a file of exactly
        // MaxBytes still passes.
        if (Out.size() + static_cast<size_t>(Count) > MaxBytes)
        {
            bTooBig = true;
            return false;
        }
        Out.append(Buffer, static_cast<size_t>(Count));
    }
}

// Why the open file can't be read whole within MaxBytes, or empty when it can.
std::string CheckReadable(int Fd, size_t MaxBytes)
{
    struct stat Info{};
    // Asking the descriptor rather than the path means the checks apply to the very file that will
    // be read, even if the path is replaced meanwhile.
    if (fstat(Fd, &Info) != 0)
    {
        return ErrorText(errno);
    }
    if (S_ISDIR(Info.st_mode))
    {
        return ErrorText(EISDIR);
    }
    if (!S_ISREG(Info.st_mode))
    {
        return "it is not a regular file";
    }
    // This refuses a large file before reading any of it; ReadAll still counts, since the size can
    // change.
    if (static_cast<uint64_t>(Info.st_size) > MaxBytes)
    {
        return VNPrintf("it is larger than the limit of %zu bytes", MaxBytes);
    }
    return std::string();
}

// The file's bytes as they are.
bool ReadFileBytes(const std::string& Path, std::string& Out, std::string& OutError, size_t MaxBytes)
{
    // Non-blocking so that a FIFO put where a file should be cannot stall the game; it is refused below.
    const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0)
    {
        OutError = errno == ENOENT ? VNPrintf("%s does not exist", Path.c_str())
                                   : VNPrintf("Couldn't read %s: %s", Path.c_str(), ErrorText(errno));
        return false;
    }
    std::string Reason = CheckReadable(Fd, MaxBytes);
    std::string Bytes;
    bool bTooBig = false;
    int Error = 0;
    if (Reason.empty() && !ReadAll(Fd, MaxBytes, Bytes, bTooBig, Error))
    {
        // The file grew past the limit after fstat, or the read itself failed.
        Reason = bTooBig ? VNPrintf("it is larger than the limit of %zu bytes", MaxBytes) : ErrorText(Error);
    }
    close(Fd);
    if (!Reason.empty())
    {
        OutError = VNPrintf("Couldn't read %s: %s", Path.c_str(), Reason.c_str());
        return false;
    }
    // Out is set only here, so a failed read leaves the caller's string as it was.
    Out = std::move(Bytes);
    return true;
}

// Stands in for a rename between file systems. The whole file is held in memory as raw bytes,
// without decoding, and the original goes only after the copy is saved. If removing it fails, both
// files exist and the result is false.
bool CopyThenDelete(const std::string& From, const std::string& To, std::string& OutError)
{
    std::string Text;
    if (!ReadFileBytes(From, Text, OutError, SIZE_MAX) ||
        !FFileHelper::SaveStringToFile(Text, To, OutError))
    {
        return false;
    }
    if (unlink(From.c_str()) != 0)
    {
        OutError = VNPrintf("Copied %s to %s but couldn't remove the original: %s", From.c_str(), To.c_str(),
                            ErrorText(errno));
        return false;
    }
    return true;
}
} // namespace

bool FFileHelper::SaveStringToFile(std::string_view Text, const std::string& Path, std::string& OutError)
{
    std::string Reason;
    if (!MakeParentFolders(Path, Reason))
    {
        OutError = VNPrintf("Couldn't save %s: %s", Path.c_str(), Reason.c_str());
        return false;
    }
    // The .part sits in the target's own folder, hence normally on the same file system, where
    // rename replaces the target in one step.
    const std::string PartPath = Path + ".part";
    int Error = 0;
    if (!WritePartFile(Text, PartPath, Error))
    {
        unlink(PartPath.c_str());
        OutError = VNPrintf("Couldn't save %s: writing %s failed: %s", Path.c_str(), PartPath.c_str(), ErrorText(Error));
        return false;
    }
    if (rename(PartPath.c_str(), Path.c_str()) != 0)
    {
        // errno is saved before unlink can change it.
        Error = errno;
        unlink(PartPath.c_str());
        OutError = VNPrintf("Couldn't save %s: moving %s over it failed: %s", Path.c_str(), PartPath.c_str(),
                            ErrorText(Error));
        return false;
    }
    SyncFolder(ParentFolder(Path));
    return true;
}

bool FFileHelper::LoadFileToString(const std::string& Path, std::string& Out, std::string& OutError, size_t MaxBytes)
{
    std::string Bytes;
    if (!ReadFileBytes(Path, Bytes, OutError, MaxBytes))
    {
        return false;
    }
    // MaxBytes was applied to the bytes on disk, before this decoding.
    Out = VNTextFile::DecodeToUtf8(std::move(Bytes));
    return true;
}

bool FFileHelper::AppendStringToFile(std::string_view Text, const std::string& Path, std::string& OutError)
{
    std::string Reason;
    if (!MakeParentFolders(Path, Reason))
    {
        OutError = VNPrintf("Couldn't append to %s: %s", Path.c_str(), Reason.c_str());
        return false;
    }
    // O_APPEND puts each write at the file's current end. Unlike SaveStringToFile this works on
    // the file directly, so a failure midway leaves the part already written.
    const int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (Fd < 0)
    {
        OutError = VNPrintf("Couldn't append to %s: %s", Path.c_str(), ErrorText(errno));
        return false;
    }
    size_t Done = 0;
    int Error = 0;
    // write may take less than it was given: if 6 of 10 bytes go through, the next round offers
    // the remaining 4.
    while (Done < Text.size())
    {
        const ssize_t Count = write(Fd, Text.data() + Done, Text.size() - Done);
        if (Count < 0 && errno == EINTR)
        {
            continue;
        }
        if (Count <= 0)
        {
            // A count of zero sets no errno, so EIO is reported instead of looping without
            // progress.
            Error = Count < 0 ? errno : EIO;
            break;
        }
        Done += static_cast<size_t>(Count);
    }
    // close can report a write error that came late; it is kept only if nothing failed before.
    if (close(Fd) != 0 && Error == 0)
    {
        Error = errno;
    }
    if (Error != 0)
    {
        OutError = VNPrintf("Couldn't append to %s: %s", Path.c_str(), ErrorText(Error));
        return false;
    }
    return true;
}

bool FFileHelper::FileExists(const std::string& Path)
{
    struct stat Info{};
    // stat follows symlinks, so a link to a regular file counts as a file.
    return stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

bool FFileHelper::DirectoryExists(const std::string& Path)
{
    struct stat Info{};
    return stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

EPathKind FFileHelper::GetPathKind(const std::string& Path)
{
    struct stat Info{};
    if (stat(Path.c_str(), &Info) != 0)
    {
        // Any stat failure ends up here, including a folder on the way that may not be searched.
        return EPathKind::Nothing;
    }
    if (S_ISREG(Info.st_mode))
    {
        return EPathKind::File;
    }
    if (S_ISDIR(Info.st_mode))
    {
        return EPathKind::Folder;
    }
    if (S_ISFIFO(Info.st_mode))
    {
        return EPathKind::Fifo;
    }
    // Whatever the tests above leave over, such as character and block devices, is reported as a
    // device.
    return S_ISSOCK(Info.st_mode) ? EPathKind::Socket : EPathKind::Device;
}

const char* FFileHelper::DescribePathKind(EPathKind Kind)
{
    switch (Kind)
    {
    case EPathKind::Nothing:
        return "nothing";
    case EPathKind::File:
        return "a file";
    case EPathKind::Folder:
        return "a folder";
    case EPathKind::Fifo:
        return "a FIFO";
    case EPathKind::Socket:
        return "a socket";
    case EPathKind::Device:
        return "a device";
    }
    // Reached only by a value outside the enumerators.
    return "nothing";
}

bool FFileHelper::MakeDirectoryTree(const std::string& Path)
{
    std::string Ignored;
    return MakeDirectoryTree(Path, Ignored);
}

bool FFileHelper::MakeDirectoryTree(const std::string& Path, std::string& OutError)
{
    std::string Reason;
    if (!MakeTree(Path, Reason))
    {
        OutError = VNPrintf("Couldn't make %s: %s", Path.c_str(), Reason.c_str());
        return false;
    }
    return true;
}

bool FFileHelper::DeleteFile(const std::string& Path)
{
    struct stat Info{};
    // lstat looks at a symlink itself, so a link to a folder can be deleted while a real folder is
    // refused.
    if (lstat(Path.c_str(), &Info) != 0)
    {
        // A file that is already gone counts as deleted.
        return errno == ENOENT;
    }
    return !S_ISDIR(Info.st_mode) && unlink(Path.c_str()) == 0;
}

bool FFileHelper::MoveFile(const std::string& From, const std::string& To, std::string& OutError)
{
    std::string Reason;
    if (!MakeParentFolders(To, Reason))
    {
        OutError = VNPrintf("Couldn't move %s to %s: %s", From.c_str(), To.c_str(), Reason.c_str());
        return false;
    }
    // rename replaces an existing file at To.
    if (rename(From.c_str(), To.c_str()) == 0)
    {
        return true;
    }
    const int Error = errno;
    // EXDEV means the two paths are on different file systems, which rename can't cross.
    if (Error == EXDEV)
    {
        return CopyThenDelete(From, To, OutError);
    }
    OutError = VNPrintf("Couldn't move %s to %s: %s", From.c_str(), To.c_str(), ErrorText(Error));
    return false;
}

std::vector<std::string> FFileHelper::ListFiles(const std::string& Folder, std::string_view Extension)
{
    std::vector<std::string> Names;
    DIR* Dir = opendir(Folder.c_str());
    if (!Dir)
    {
        // A folder that can't be opened gives the same empty list as one with no matches.
        return Names;
    }
    // "ini" and ".ini" both become ".ini"; an empty Extension matches every name.
    const std::string Suffix = Extension.empty() ? std::string() : (Extension.front() == '.' ? "" : ".") + std::string(Extension);
    while (const dirent* Entry = readdir(Dir))
    {
        const std::string_view Name(Entry->d_name);
        // The name must be longer than the suffix, so a file called just ".ini" is not listed.
        const bool bMatches = Suffix.empty() ? true
                                             : Name.size() > Suffix.size() && VNString::EndsWithIgnoreCase(Name, Suffix);
        // Entry names are relative to Folder and so are joined to it first. FileExists also drops
        // subfolders, "." and "..".
        if (bMatches && FileExists(FPaths::Combine(Folder, Name)))
        {
            Names.emplace_back(Name);
        }
    }
    closedir(Dir);
    // readdir promises no order, so sorting gives callers the same list each time.
    std::sort(Names.begin(), Names.end());
    return Names;
}
