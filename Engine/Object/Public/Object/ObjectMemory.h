// Memory for objects: blocks of a few sizes kept on free lists, so an object
// made right after another was freed takes its still-warm block instead of a
// general-purpose allocation that walks the heap. Blocks go back to their list,
// never to the system: a world that spawns and destroys all the time keeps
// reusing the same memory. Game thread only, as objects are. Large objects, and
// every object in sanitizer builds (so use-after-free is still caught), come
// from the ordinary heap. Pooled blocks of 128 bytes and more start on a cache
// line and fill whole lines.
#pragma once
#include <cstddef>

namespace VNObjectMemory
{
void* Allocate(std::size_t Size);
// Size is what Allocate was asked for.
void Free(void* Block, std::size_t Size);
// False where every block comes from the ordinary heap (sanitizer builds).
bool IsPooled();
} // namespace VNObjectMemory
