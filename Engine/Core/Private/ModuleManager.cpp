/*
 * Keeps a list of named module factories and runs the modules they make. Registrars fill the list,
 * StartupAllModules creates and starts modules in registration order, and ShutdownAllModules stops
 * and destroys them in reverse, so a module can use those registered before it until its own
 * shutdown ends. The project's name is kept here as well, set by registrars that carry a target
 * name.
 */
#include "Core/ModuleManager.h"

#include "Core/Log.h"
#include "Core/StringUtil.h"

FModuleManager& FModuleManager::Get()
{
    static FModuleManager Instance;
    return Instance;
}

void FModuleManager::RegisterModule(std::string Name, FFactory Factory)
{
    // The first registration of a name wins, ignoring case; a repeat is dropped without notice.
    if (IsModuleRegistered(Name))
    {
        return;
    }
    Entries.push_back(FEntry{std::move(Name), std::move(Factory), nullptr});
}

void FModuleManager::StartupAllModules()
{
    for (FEntry& Entry : Entries)
    {
        // Running modules are skipped, so a second call starts only those registered since.
        if (Entry.Instance)
        {
            continue;
        }
        // Stored before StartupModule runs, so GetModule can already find the module during its
        // own startup. The factory must return a non-null instance.
        Entry.Instance = Entry.Factory();
        Entry.Instance->StartupModule();
        VN_LOG(LogCore, Log, "Module %s started", Entry.Name.c_str());
    }
}

void FModuleManager::ShutdownAllModules()
{
    for (auto It = Entries.rbegin(); It != Entries.rend(); ++It)
    {
        if (It->Instance)
        {
            It->Instance->ShutdownModule();
            // Clearing the instance lets a later startup create a new one and makes a second
            // shutdown do nothing.
            It->Instance.reset();
        }
    }
}

bool FModuleManager::IsModuleRegistered(std::string_view Name) const
{
    for (const FEntry& Entry : Entries)
    {
        if (VNString::EqualsIgnoreCase(Entry.Name, Name))
        {
            return true;
        }
    }
    return false;
}

IModuleInterface* FModuleManager::GetModule(std::string_view Name) const
{
    for (const FEntry& Entry : Entries)
    {
        if (VNString::EqualsIgnoreCase(Entry.Name, Name))
        {
            // Null for a module that is registered but not running, the same answer as for an
            // unknown name; IsModuleRegistered tells them apart.
            return Entry.Instance.get();
        }
    }
    return nullptr;
}

std::vector<std::string> FModuleManager::GetRegisteredModuleNames() const
{
    std::vector<std::string> Names;
    for (const FEntry& Entry : Entries)
    {
        Names.push_back(Entry.Name);
    }
    return Names;
}

namespace
{
std::string& ProjectName()
{
    // Function-local so a registrar that runs during static initialisation finds the string
    // constructed.
    static std::string Name;
    return Name;
}
} // namespace

const std::string& FApp::GetProjectName()
{
    return ProjectName();
}

void FApp::SetProjectName(std::string Name)
{
    ProjectName() = std::move(Name);
}

FModuleRegistrar::FModuleRegistrar(const char* Name, FModuleManager::FFactory Factory, const char* TargetName)
{
    FModuleManager::Get().RegisterModule(Name, std::move(Factory));
    if (TargetName)
    {
        // Happens even if the module name was a repeat; the last target name given stays.
        FApp::SetProjectName(TargetName);
    }
}
