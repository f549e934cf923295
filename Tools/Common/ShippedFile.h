// What the content generators share: comparing a shipped file with the bytes
// the generator makes now, and writing a file whole (beside it first, so a
// reader never sees half of one).
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace VNShippedFile
{
inline bool Matches(const std::string& Path, const std::string& Bytes)
{
    std::ifstream In(Path, std::ios::binary);
    const std::string Shipped((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    return Shipped == Bytes;
}

inline bool Write(const std::string& Path, const std::string& Bytes)
{
    std::error_code Error;
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path(), Error);
    const std::string Part = Path + ".part";
    std::ofstream Out(Part, std::ios::binary | std::ios::trunc);
    Out << Bytes;
    Out.close();
    return Out && std::rename(Part.c_str(), Path.c_str()) == 0;
}
} // namespace VNShippedFile
