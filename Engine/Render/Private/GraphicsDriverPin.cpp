#include "GraphicsDriverPin.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace VNGraphicsDriver
{
void KeepLoadedUntilExit()
{
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> Loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* Info, size_t, void* Names) {
            if (Info->dlpi_name && Info->dlpi_name[0] != '\0')
            {
                static_cast<std::vector<std::string>*>(Names)->emplace_back(Info->dlpi_name);
            }
            return 0;
        },
        &Loaded);
    // Outside the iteration, which holds the loader's lock. RTLD_NOLOAD loads nothing new: it only
    // adds "never unload" to what is there, and the handles are kept on purpose.
    for (const std::string& Name : Loaded)
    {
        dlopen(Name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
#endif
}
} // namespace VNGraphicsDriver
