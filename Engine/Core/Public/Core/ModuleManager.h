// Modules: units of code that the engine starts after pre-init and stops at
// exit. A module registers itself at static initialisation with
// VN_IMPLEMENT_MODULE / VN_IMPLEMENT_PRIMARY_GAME_MODULE; FModuleManager makes
// each one, calls StartupModule once in registration order, and
// ShutdownModule in reverse order.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IModuleInterface
{
public:
    virtual ~IModuleInterface() = default;
    virtual void StartupModule() {}
    virtual void ShutdownModule() {}
    virtual bool IsGameModule() const { return false; }
};

class FModuleManager
{
public:
    using FFactory = std::function<std::unique_ptr<IModuleInterface>()>;

    static FModuleManager& Get();

    void RegisterModule(std::string Name, FFactory Factory);
    // Makes and starts every registered module not yet started.
    void StartupAllModules();
    void ShutdownAllModules();

    bool IsModuleRegistered(std::string_view Name) const;
    // Null until the module is started.
    IModuleInterface* GetModule(std::string_view Name) const;
    std::vector<std::string> GetRegisteredModuleNames() const;

private:
    struct FEntry
    {
        std::string Name;
        FFactory Factory;
        std::unique_ptr<IModuleInterface> Instance;
    };
    std::vector<FEntry> Entries;
};

// The executable's target name ("Vorna"), set by the primary game module.
struct FApp
{
    static const std::string& GetProjectName();
    static void SetProjectName(std::string Name);
};

struct FModuleRegistrar
{
    FModuleRegistrar(const char* Name, FModuleManager::FFactory Factory, const char* TargetName = nullptr);
};

#define VN_IMPLEMENT_MODULE(ModuleClass, ModuleName) \
    static FModuleRegistrar GModuleRegistrar_##ModuleName(#ModuleName, [] { return std::make_unique<ModuleClass>(); });

#define VN_IMPLEMENT_PRIMARY_GAME_MODULE(ModuleClass, ModuleName, TargetName)                               \
    static FModuleRegistrar GModuleRegistrar_##ModuleName(#ModuleName, [] { return std::make_unique<ModuleClass>(); }, \
                                                          TargetName);
