/*
 * Registers the test types with the reflection system and states, class by class, which fields
 * replicate, under which condition and with which handler. The handlers of ANetTestActor write to
 * Seen on the copy they run on, while the game mode and controller overrides write to the one list
 * behind NetTestSteps(), so steps of server and clients in one process land there in the order
 * they ran. NetTestOptions() empties that list and selects the game mode, whose constructor
 * selects the controller; call it before the steps to be recorded.
 */
#include "NetTestActors.h"

#include "Framework/PlayerState.h"

#include "Object/Reflection.h"

#include "Core/Format.h"

// Fields that the lists below leave out, such as Seen and the poke vectors, stay local to each
// machine's copy.
VN_IMPLEMENT_STRUCT(FNetTestStatus, VN_FIELD(Level), VN_FIELD(Title), VN_FIELD(Heat))
VN_IMPLEMENT_CLASS(UNetTestBattery)
VN_REPLICATION(UNetTestBattery, VN_REP(Charge))
VN_IMPLEMENT_CLASS(ANetTestActor)
VN_REPLICATION(ANetTestActor,
    VN_REP(Health).Notify(&ThisClass::OnRep_Health),
    VN_REP(Everyone),
    VN_REP(OwnerSecret).Condition(ERepCondition::OwnerOnly),
    VN_REP(NotForOwner).Condition(ERepCondition::SkipOwner),
    VN_REP(FirstSeen).Condition(ERepCondition::InitialOnly),
    VN_REP(Pulse).Notify(&ThisClass::OnRep_Pulse, ERepNotify::Always),
    VN_REP(Quiet).Notify(&ThisClass::OnRep_Quiet),
    VN_REP(Status),
    VN_REP(Friend).Notify(&ThisClass::OnRep_Friend))
VN_IMPLEMENT_CLASS(ANetTestMarkedActor, VN_FIELD(Score))
VN_REPLICATION(ANetTestMarkedActor, VN_REP(Score), VN_REP(Label), VN_REP(Card), VN_REP(Partner), VN_REP(Plain))
VN_IMPLEMENT_CLASS(ANetTestGlider)
VN_REPLICATION(ANetTestGlider, VN_REP(Mood), VN_REP(Drift).Quantize().Movement(), VN_REP(Label))
VN_IMPLEMENT_CLASS(ANetTestHolder)
VN_REPLICATION(ANetTestHolder, VN_REP(Target), VN_REP(Cell))
VN_IMPLEMENT_CLASS(UNetTestTether)
VN_REPLICATION(UNetTestTether, VN_REP(Anchor))
VN_IMPLEMENT_CLASS(ANetTestGameMode)
VN_IMPLEMENT_CLASS(ANetTestController)

ANetTestActor::ANetTestActor()
{
    bReplicates = true;
    bReplicateMovement = true;
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    Battery = CreateDefaultSubobject<UNetTestBattery>("Battery");
}

ANetTestHolder::ANetTestHolder()
{
    bReplicates = true;
    bAlwaysRelevant = true;
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}

void ANetTestActor::OnRep_Health(float OldHealth)
{
    // Everyone and Status come after Health in the replication list, so their values here show
    // whether they had been applied before this handler ran, as in "Health 100->75 Everyone=3
    // Level=2".
    Seen.push_back(VNPrintf("Health %g->%g Everyone=%d Level=%d", OldHealth, Health, Everyone, Status.Level));
}

void ANetTestActor::OnRep_Pulse()
{
    // Registered with ERepNotify::Always while Quiet names no policy, so the line counts of the
    // two handlers can be compared.
    Seen.push_back(VNPrintf("Pulse %d", Pulse));
}

void ANetTestActor::OnRep_Quiet()
{
    Seen.push_back(VNPrintf("Quiet %d", Quiet));
}

void ANetTestActor::OnRep_Friend()
{
    // The reference may be null, which gets a line of its own.
    Seen.push_back(Friend ? "Friend " + std::to_string(Friend->Everyone) : std::string("Friend none"));
}

std::vector<std::string>& NetTestSteps()
{
    // Built on the first call and kept until the program ends, so entries outlive a test until
    // NetTestOptions() clears them.
    static std::vector<std::string> Steps;
    return Steps;
}

ANetTestGameMode::ANetTestGameMode()
{
    PlayerControllerClass = ANetTestController::StaticClass();
}

std::string ANetTestGameMode::InitNewPlayer(APlayerController* Player, const std::string& UniqueId,
                                            const std::string& Options, const std::string& Portal)
{
    // Recorded before the base class runs, so steps that the base call sets off are listed after
    // this one.
    NetTestSteps().push_back("init " + Options);
    return Super::InitNewPlayer(Player, UniqueId, Options, Portal);
}

void ANetTestGameMode::PostLogin(APlayerController* Player)
{
    NetTestSteps().push_back("post-login");
    Super::PostLogin(Player);
}

void ANetTestGameMode::ChangeName(AController* Controller, const std::string& Name, bool bNameChange)
{
    NetTestSteps().push_back(std::string(bNameChange ? "rename " : "name ") + Name);
    Super::ChangeName(Controller, Name, bNameChange);
}

void ANetTestGameMode::Logout(AController* Exiting)
{
    NetTestSteps().push_back("logout");
    Super::Logout(Exiting);
}

void ANetTestController::ClientWasKicked_Implementation(const std::string& Reason)
{
    // The base class goes first here, so this step follows whatever it records.
    Super::ClientWasKicked_Implementation(Reason);
    // Both sides share the list, so the entry has to name its side; every mode but Client counts
    // as server.
    const char* Side = GetNetMode() == ENetMode::Client ? "client" : "server";
    NetTestSteps().push_back(std::string(Side) + " kicked: " + Reason);
}

void ANetTestController::PawnLeavingGame()
{
    NetTestSteps().push_back("pawn leaving");
    Super::PawnLeavingGame();
}

FNetTestHarnessOptions NetTestOptions()
{
    NetTestSteps().clear();
    FNetTestHarnessOptions Options;
    Options.GameModeClass = ANetTestGameMode::StaticClass();
    return Options;
}
