// Replicated properties and remote calls: how a class declares them.
//
// Replicated properties: list them once in the class's .cpp, next to its field
// table, with a condition and an optional rep-notify handler:
//
//     VN_IMPLEMENT_CLASS(AVNPickup, VN_FIELD(Charges))
//     VN_REPLICATION(AVNPickup,
//         VN_REP(Charges),                                                    // every client
//         VN_REP(Secret).Condition(ERepCondition::OwnerOnly),                 // the owner only
//         VN_REP(Pose).Condition(ERepCondition::SkipOwner),
//         VN_REP(Health).Notify(&ThisClass::OnRep_Health),                    // handler on change
//         VN_REP(Mana).Notify(&ThisClass::OnRep_Mana, ERepNotify::Always),    // on every arrival
//         VN_REP(Target).Quantize())                                          // whole centimetres
//         (.Movement(): a velocity that travels at the rate of the actor's moves)
//
// A handler is `void OnRep_Health()` or `void OnRep_Health(float OldHealth)` (or const T&); it runs on
// clients after every property of that update has been applied. Members may be private. The server
// sends only what changed since the last value that connection received, at the actor's
// NetUpdateFrequency; a client that joins late receives the current values. Types: every kind the
// field tables know (bool, int32, uint8, float, double, enums, strings, names, vectors, rotators,
// colours, soft paths, structs, arrays), plus references to objects (T*, TWeakObjectPtr<T>), which
// travel as net ids and resolve when the object reaches the client (a placed actor by its name, a
// component by its actor and name); a reference to an actor that is destroyed, or that leaves a
// client, becomes null there. A top-level struct travels field by field: only the changed fields go
// out. Handlers of initial values run after the new client copy's BeginPlay, which already sees them.
// The table of a class holds only its own members; base classes list theirs.
//
// Actors: bReplicates sends an actor to the clients it is relevant to (its owner's, bAlwaysRelevant,
// or within NetCullDistanceSquared of the player's view; bOnlyRelevantToOwner for the owner alone);
// bReplicateMovement sends its location (whole centimetres) and rotation to simulated copies. Components with
// bReplicates send their own tables, matched by name.
//
// Remote calls: declare the body `<Name>_Implementation` and, next to it, the call with its kind and
// reliability, in a public part of the class:
//
//     virtual void ServerUseGateway_Implementation(const std::string& Gateway);
//     VN_SERVER_CALL(ServerUseGateway, Reliable)
//     virtual void ClientAdminSays_Implementation(const std::string& Text);
//     VN_CLIENT_CALL(ClientAdminSays, Reliable)
//     virtual void MulticastFlash_Implementation(FVector_NetQuantize Where);
//     VN_MULTICAST_CALL(MulticastFlash, Unreliable)
//
// Calling `ServerUseGateway("North")` runs the body in place where the actor has authority (a
// standalone game, the server, a listen host's own player) and otherwise sends it to the server, from
// the client that owns the actor (the server drops calls from anyone else). A client call runs in
// place for a local or server-owned actor and otherwise goes to the owning client; a multicast runs in
// place and goes to every client the actor has reached. Reliable calls arrive in order; unreliable
// ones may be lost. Arguments use the same types as properties; strings and arrays over their wire
// limits (see VNNetLimits) are refused unread. Calls may live on actors and on their components.
#pragma once
#include "Net/NetClassInfo.h"
#include "Net/NetTypes.h"

#include "Object/Reflection.h"

#include <tuple>
#include <utility>

enum class ENetCallRoute : uint8
{
    RunHere,
    Send,
    RunHereAndSend,
    Drop,
};

namespace VNNet
{
// Where a call made on Target goes, by the rules above.
ENetCallRoute RouteCall(const UObject* Target, const FNetFunction& Function);
// Hands the call to the world's net driver (Arguments is the function's argument tuple).
void SendCall(UObject* Target, const FNetFunction& Function, const void* Arguments);

template <auto Implementation, class TSelf, class... TArgs>
void CallRemote(TSelf* Self, const FNetFunction& Function, TArgs&&... Args)
{
    using FArguments = typename TNetFunctionTraits<decltype(Implementation)>::FArguments;
    FArguments Values(std::forward<TArgs>(Args)...);
    const ENetCallRoute Route = RouteCall(Self, Function);
    if (Route == ENetCallRoute::Send || Route == ENetCallRoute::RunHereAndSend)
    {
        SendCall(Self, Function, &Values);
    }
    if (Route == ENetCallRoute::RunHere || Route == ENetCallRoute::RunHereAndSend)
    {
        std::apply([Self](auto&... Arguments) { (Self->*Implementation)(Arguments...); }, Values);
    }
}
} // namespace VNNet

#define VN_REP(Member) VNNet::MakeRep<&ThisClass::Member>(#Member)

#define VN_REPLICATION(Type, ...)                                                                      \
    template <>                                                                                        \
    std::vector<FRepProperty> FNetClassAccess::Describe<Type>()                                        \
    {                                                                                                  \
        using ThisClass = Type;                                                                        \
        return std::vector<FRepProperty>{__VA_ARGS__};                                                 \
    }                                                                                                  \
    static FNetClassRegistrar VN_CONCAT(GNetClassRegistrar_, Type)(&Type::StaticClass,                 \
                                                                   &FNetClassAccess::Describe<Type>);

#define VN_NET_CALL(Name, CallKind, CallReliability)                                                   \
    template <class... TArgs>                                                                          \
    void Name(TArgs&&... Args)                                                                         \
    {                                                                                                  \
        VNNet::CallRemote<&ThisClass::Name##_Implementation>(this, Name##_NetFunction(),               \
                                                             std::forward<TArgs>(Args)...);            \
    }                                                                                                  \
    static const FNetFunction& Name##_NetFunction()                                                    \
    {                                                                                                  \
        static const FNetFunction Function = VNNet::MakeFunction<&ThisClass::Name##_Implementation>(   \
            #Name, &ThisClass::StaticClass, ENetCallKind::CallKind, ENetReliability::CallReliability); \
        return Function;                                                                               \
    }                                                                                                  \
    inline static const FNetFunctionRegistrar Name##_NetRegistrar{&ThisClass::Name##_NetFunction};

#define VN_SERVER_CALL(Name, Reliability) VN_NET_CALL(Name, Server, Reliability)
#define VN_CLIENT_CALL(Name, Reliability) VN_NET_CALL(Name, Client, Reliability)
#define VN_MULTICAST_CALL(Name, Reliability) VN_NET_CALL(Name, Multicast, Reliability)
