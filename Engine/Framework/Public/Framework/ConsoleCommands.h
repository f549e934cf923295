// Console commands. Engine commands ("open", "exit", "quit", "log") take the
// rest of the line; exec functions are member functions of a class with typed
// parameters (std::string, int32, float, bool), registered once:
//   VN_EXEC(AVNPlayerController, VornaSignIn)
// A line "VornaSignIn ann \"my secret\"" finds the command by name (ignoring
// case) on the target's class chain; each parameter takes the next token (a
// quoted token stays whole), the LAST text parameter takes the rest of the
// line, and missing parameters are 0 or empty.
#pragma once
#include "Core/CString.h"
#include "Core/Parse.h"
#include "Core/StringUtil.h"
#include "Object/Object.h"

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

class UWorld;

namespace VNConsole
{
using FEngineCommand = std::function<void(UWorld* World, const std::string& Args, std::string& OutReply)>;
using FExecInvoker = std::function<void(UObject* Target, std::string_view Args)>;

void RegisterEngineCommand(const std::string& Name, FEngineCommand Command);
// "exit" and "quit" call this; the engine loop installs its exit request here.
std::function<void()>& ExitHandler();
void RequestExit();
void RegisterExec(UClass* Class, const std::string& Name, FExecInvoker Invoker);
// True when Target's class (or a base) has the exec function.
bool HasExec(const UObject* Target, std::string_view Name);
// Runs Line on Target's exec functions, then as an engine command in World. False when no
// command has that name (OutReply says so).
bool Execute(UObject* Target, UWorld* World, const std::string& Line, std::string& OutReply);
// The names of the engine commands and of the exec functions of Targets' classes, sorted, each once.
std::vector<std::string> CommandNames(const std::vector<const UObject*>& Targets);

// A command whose words hold a secret (a password): a console neither shows nor keeps its line.
void MarkTakesSecret(const std::string& Name);
bool TakesSecret(std::string_view Line);

// Lines meant for whoever reads the console (a server's answer to a command), beside the log.
using FOutputListener = std::function<void(const std::string& Line)>;
int AddOutputListener(FOutputListener Listener);
void RemoveOutputListener(int Handle);
void Print(const std::string& Line);

template <class T>
using TParam = std::remove_cvref_t<T>;

template <class T>
TParam<T> ReadParam(std::string_view& Cursor, bool bRestOfLine)
{
    using V = TParam<T>;
    if constexpr (std::is_same_v<V, std::string>)
    {
        if (bRestOfLine)
        {
            std::string Rest = VNString::Trim(Cursor);
            Cursor = std::string_view();
            return Rest;
        }
    }
    std::string Token;
    FParse::Token(Cursor, Token, false);
    if constexpr (std::is_same_v<V, std::string>)
    {
        return Token;
    }
    else if constexpr (std::is_same_v<V, int32>)
    {
        return FCString::Atoi(Token);
    }
    else if constexpr (std::is_same_v<V, float>)
    {
        return static_cast<float>(FCString::Atof(Token));
    }
    else if constexpr (std::is_same_v<V, bool>)
    {
        return VNString::EqualsIgnoreCase(Token, "true") || Token == "1";
    }
    else
    {
        static_assert(sizeof(V) == 0, "Console parameters are text, int32, float or bool");
    }
}

template <class... Args, size_t... I>
std::tuple<TParam<Args>...> ReadParams([[maybe_unused]] std::string_view Cursor, std::index_sequence<I...>)
{
    constexpr size_t Count = sizeof...(Args);
    constexpr bool IsText[] = {std::is_same_v<TParam<Args>, std::string>..., false};
    size_t LastText = Count;
    for (size_t K = 0; K < Count; ++K)
    {
        if (IsText[K])
        {
            LastText = K;
        }
    }
    // Braced init keeps left-to-right order.
    return std::tuple<TParam<Args>...>{ReadParam<Args>(Cursor, I == LastText)...};
}

template <class C, class... Args>
FExecInvoker MakeInvoker(void (C::*Function)(Args...))
{
    return [Function](UObject* Target, std::string_view Line) {
        C* Typed = Cast<C>(Target);
        if (!Typed)
        {
            return;
        }
        auto Params = ReadParams<Args...>(Line, std::index_sequence_for<Args...>{});
        std::apply([&](auto&... Values) { (Typed->*Function)(Values...); }, Params);
    };
}

struct FExecRegistrar
{
    FExecRegistrar(UClass* (*StaticClassFn)(), const char* Name, FExecInvoker Invoker)
    {
        RegisterExec(StaticClassFn(), Name, std::move(Invoker));
    }
};
} // namespace VNConsole

#define VN_EXEC(Class, Function)                                                                                   \
    static VNConsole::FExecRegistrar GExecRegistrar_##Class##_##Function(&Class::StaticClass, #Function,           \
                                                                         VNConsole::MakeInvoker(&Class::Function));
