// Shared setup of the persistence tests: a fresh Saved folder, a credential
// store of the test's own (so no test ever touches the user's keyring), and
// pumping the HTTP layer the way the game loop does.
#pragma once
#include "Vorna/Persistence/VNCredentialStore.h"

#include "HttpTestPump.h"
#include "TestTempDir.h"

#include "Object/Object.h"

#include "Core/FileHelper.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

#include <optional>

class FStoreTestBase : public ::testing::Test
{
protected:
    void SetUp() override { FPaths::Initialize(std::nullopt, Temp.Get()); }
    void TearDown() override
    {
        for (UObject* Object : Made)
        {
            Object->DestroyObject();
        }
        FPaths::Initialize();
    }

    // An object destroyed when the test ends (unless the test destroys it first and forgets it).
    template <class T>
    T* Make()
    {
        T* Object = NewObject<T>();
        Made.push_back(Object);
        return Object;
    }
    void Forget(UObject* Object) { std::erase(Made, Object); }

    std::string ReadFile(const std::string& Path) const
    {
        std::string Text;
        std::string Error;
        return FFileHelper::LoadFileToString(Path, Text, Error) ? Text : std::string("<unreadable: ") + Error + ">";
    }

    FTestTempDir Temp;
    // Stands in for a lasting store: Put answers true.
    FVNMemoryCredentialStore Credentials{true};
    FVNCredentialStoreOverride CredentialOverride{Credentials};
    std::vector<UObject*> Made;
};
