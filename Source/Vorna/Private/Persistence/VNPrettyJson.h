// The pretty layout of whole JSON documents (record files and record bodies):
// tabs for indentation, CR LF line ends, no line end after the final brace;
// an object member's opening brace on a line of its own, an array's bracket
// on its key's line, "[]" for an empty array. Integers as integers, other
// numbers in "%.17g"; a number that is not finite cannot be written.
#pragma once
#include "Core/Json.h"

#include <string>

namespace Vorna::PrettyJson
{
// False with a reason when Value holds a non-finite number.
bool Write(const FJson& Value, std::string& Out, std::string& OutError);
} // namespace Vorna::PrettyJson
