// Checks and zlib set-up shared by FCompression and the reusable zlib streams.
#pragma once
#define ZLIB_CONST
#include "Core/CoreTypes.h"

#include <zlib.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace VNZlib
{
// Default level, 15-bit window, memLevel 8: the settings compress2 uses.
bool InitDeflate(z_stream& Stream);
bool InitInflate(z_stream& Stream);

bool CheckFormat(std::string_view FormatName, std::string& OutError);
bool CheckRawInput(const uint8* Data, size_t Size, std::string& OutError);
bool CheckPackedInput(const uint8* Data, size_t Size, size_t RawSize, std::string& OutError);
} // namespace VNZlib
