// The smithy's materials, read from the content by the first bar that needs one
// (or found where the start-up preload registered it), then found again by path.
#pragma once

class UMaterial;

namespace Vorna::ForgeLooks
{
// Null (with one warning per path) when the file is missing or does not read.
UMaterial* Find(const char* AssetPath);
} // namespace Vorna::ForgeLooks
