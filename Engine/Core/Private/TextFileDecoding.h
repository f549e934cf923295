// Text files arrive as UTF-8 (with or without a BOM) or UTF-16 with a BOM in
// either byte order; the engine works in UTF-8 only.
#pragma once
#include <string>

namespace VNTextFile
{
// Drops a UTF-8 BOM; converts UTF-16 (by its BOM) to UTF-8, with U+FFFD for broken units.
// Anything else is returned as it is.
std::string DecodeToUtf8(std::string Bytes);
} // namespace VNTextFile
