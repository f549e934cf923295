// Address-sanitizer builds: LeakSanitizer looks for leaks when the
// process exits, after SDL has unloaded the GL driver, so what the driver's
// globals still held would show as leaks in nameless modules. Once a window
// has its GL context, every library loaded by then (the driver among them) is
// marked never to unload. Other builds do nothing here.
#pragma once

namespace VNGraphicsDriver
{
void KeepLoadedUntilExit();
} // namespace VNGraphicsDriver
