/*
 * Creates one subsystem per concrete registered class that agrees to exist, and takes them down in
 * reverse order of creation.
 */
#include "World/GameInstance.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UGameInstance)

void UGameInstance::Init()
{
    if (bInitialized)
    {
        return;
    }
    // Set before the loop, so a nested Init call returns at once.
    bInitialized = true;
    for (UClass* Class : UClass::GetAllClasses())
    {
        if (Class == UGameInstanceSubsystem::StaticClass() || !Class->IsChildOf(UGameInstanceSubsystem::StaticClass()) ||
            Class->IsAbstract())
        {
            continue;
        }
        // The class default object is asked, so a refusal creates no instance.
        const auto* Defaults = static_cast<const UGameInstanceSubsystem*>(Class->GetDefaultObject());
        if (!Defaults->ShouldCreateSubsystem(this))
        {
            continue;
        }
        auto* Subsystem = static_cast<UGameInstanceSubsystem*>(StaticConstructObject(Class, this));
        Subsystems.push_back(Subsystem);
        Subsystem->Initialize();
    }
}

void UGameInstance::Shutdown()
{
    if (!bInitialized)
    {
        return;
    }
    // Each subsystem is deinitialized before the first is destroyed.
    for (auto It = Subsystems.rbegin(); It != Subsystems.rend(); ++It)
    {
        (*It)->Deinitialize();
    }
    for (auto It = Subsystems.rbegin(); It != Subsystems.rend(); ++It)
    {
        (*It)->DestroyObject();
    }
    Subsystems.clear();
    bInitialized = false;
}
