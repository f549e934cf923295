// The bytes a whole text file is stored as: one byte per character when the
// text is all ASCII, else UTF-16 little-endian after its byte-order mark.
// FFileHelper::LoadFileToString reads either form back as UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace Vorna::TextFileForm
{
std::string Encode(std::string_view Utf8);
} // namespace Vorna::TextFileForm
