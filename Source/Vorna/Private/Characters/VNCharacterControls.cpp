// UVNCharacterControls: the actions and their default keys, built once from one
// table; the local player's mappings; and the binding of each action and event
// to its handler.
#include "Vorna/Characters/VNCharacterControls.h"

#include "Vorna/Characters/VNCharacter.h"

#include "Framework/InputComponent.h"
#include "Framework/PlayerController.h"

#include "Input/EnhancedInputSubsystem.h"
#include "Input/InputMappingContext.h"

#include "Object/Reflection.h"

#include "Core/Check.h"

#include <span>
#include <vector>

VN_IMPLEMENT_CLASS(UVNCharacterControls)

namespace
{
struct FKeyRow
{
    FKey Key;
    // The key drives the axis backwards (S, A).
    bool bNegated = false;
};

// One action with its value type and its default keys. Control doubles as the action's index in
// Actions.
struct FActionRow
{
    EVNControl Control;
    const char* Name;
    EInputActionValueType Type;
    std::vector<FKeyRow> Keys;
};

// Built on first use: the keys are objects of their own, made at start-up.
const std::vector<FActionRow>& ActionRows()
{
    using EType = EInputActionValueType;
    // Rows may stand in any order, since each is stored under its Control, but every control needs
    // exactly one. Several keys in a row drive the same action, such as both C and LeftControl for
    // Crouch.
    static const std::vector<FActionRow> Rows = {
        {EVNControl::MoveForward, "MoveForward", EType::Axis1D, {{EKeys::W}, {EKeys::S, true}}},
        {EVNControl::MoveRight, "MoveRight", EType::Axis1D, {{EKeys::D}, {EKeys::A, true}}},
        {EVNControl::Look, "Look", EType::Axis2D, {{EKeys::Mouse2D}}},
        {EVNControl::Jump, "Jump", EType::Boolean, {{EKeys::SpaceBar}}},
        {EVNControl::Sprint, "Sprint", EType::Boolean, {{EKeys::LeftShift}}},
        {EVNControl::Roll, "Roll", EType::Boolean, {{EKeys::LeftAlt}, {EKeys::ThumbMouseButton}}},
        {EVNControl::Crouch, "Crouch", EType::Boolean, {{EKeys::LeftControl}, {EKeys::C}}},
        {EVNControl::Fire, "Fire", EType::Boolean, {{EKeys::LeftMouseButton}}},
        {EVNControl::AltFire, "AltFire", EType::Boolean, {{EKeys::RightMouseButton}}},
        {EVNControl::Turn, "Turn", EType::Axis1D, {{EKeys::MouseWheelAxis}}},
        {EVNControl::Edge, "Edge", EType::Boolean, {{EKeys::R}}},
        {EVNControl::Hammer, "Hammer", EType::Boolean, {{EKeys::One}}},
        {EVNControl::Cutter, "Cutter", EType::Boolean, {{EKeys::Two}}},
        {EVNControl::SlotThree, "SlotThree", EType::Boolean, {{EKeys::Three}}},
        {EVNControl::Inspect, "Inspect", EType::Boolean, {{EKeys::F}}},
        {EVNControl::Interact, "Interact", EType::Boolean, {{EKeys::E}}},
        {EVNControl::Abort, "Abort", EType::Boolean, {{EKeys::Q}}},
        {EVNControl::Menu, "Menu", EType::Boolean, {{EKeys::Escape}, {EKeys::Tab}}},
        {EVNControl::Admin, "Admin", EType::Boolean, {{EKeys::F12}}},
    };
    return Rows;
}

using FHandler = void (UVNCharacterControls::*)(const FInputActionValue&);
} // namespace

// The table of bindings names private handlers, so it lives in a member.
struct FVNControlBindings
{
    // Ties one event of one action to one handler; an action that needs both its press and its
    // release has two rows.
    struct FRow
    {
        EVNControl Control;
        ETriggerEvent Event;
        FHandler Handler;
    };
    static std::span<const FRow> Rows()
    {
        using C = EVNControl;
        using E = ETriggerEvent;
        using U = UVNCharacterControls;
        // Triggered repeats while the input is active, which suits the axes; Started comes once at
        // the press and Completed at the release. Where both name the same handler, as for Sprint
        // and Fire, that handler tells them apart by whether the value is actuated.
        static const FRow Table[] = {
            {C::MoveForward, E::Triggered, &U::HandleMoveForward},
            {C::MoveRight, E::Triggered, &U::HandleMoveRight},
            {C::Look, E::Triggered, &U::HandleLook},
            {C::Jump, E::Started, &U::HandleJumpStarted},
            {C::Jump, E::Completed, &U::HandleJumpCompleted},
            {C::Sprint, E::Started, &U::HandleSprint},
            {C::Sprint, E::Completed, &U::HandleSprint},
            {C::Roll, E::Started, &U::HandleRollStarted},
            {C::Crouch, E::Started, &U::HandleCrouchStarted},
            {C::Crouch, E::Completed, &U::HandleCrouchCompleted},
            {C::Fire, E::Started, &U::HandleFire},
            {C::Fire, E::Completed, &U::HandleFire},
            {C::AltFire, E::Started, &U::HandleAltFire},
            {C::AltFire, E::Completed, &U::HandleAltFire},
            {C::Turn, E::Triggered, &U::HandleTurn},
            {C::Edge, E::Started, &U::HandleEdge},
            {C::Hammer, E::Started, &U::HandleHammer},
            {C::Cutter, E::Started, &U::HandleCutter},
            {C::SlotThree, E::Started, &U::HandleSlotThree},
            {C::Inspect, E::Started, &U::HandleInspect},
            {C::Interact, E::Started, &U::HandleInteractStarted},
            {C::Interact, E::Completed, &U::HandleInteractCompleted},
            {C::Abort, E::Started, &U::HandleAbort},
            {C::Abort, E::Completed, &U::HandleAbort},
            {C::Menu, E::Started, &U::HandleMenu},
            {C::Admin, E::Started, &U::HandleAdmin},
        };
        return Table;
    }
};

void UVNCharacterControls::BuildInputActions()
{
    // Both MapForLocalPlayer and BindHandlers call this, in whichever order they run. A second
    // build would make new action objects, and handlers bound to one set would never hear keys
    // mapped to the other.
    if (InputContext)
    {
        return;
    }
    InputContext = NewObject<UInputMappingContext>(this, nullptr, "PlayerControls");
    // A control added to the enum needs its row in the table; otherwise its slot in Actions would
    // stay unfilled and binding it would fail later, further from the cause.
    VN_CHECKF(ActionRows().size() == Actions.size(), "one row per action");
    for (const FActionRow& Row : ActionRows())
    {
        UInputAction* Action = NewObject<UInputAction>(this, nullptr, Row.Name);
        Action->ValueType = Row.Type;
        // Stored by control, not by row position, so that GetAction can find it from the enum
        // value alone.
        Actions[static_cast<size_t>(Row.Control)] = Action;
        for (const FKeyRow& Key : Row.Keys)
        {
            // A negated key turns its press of 1 into -1, so S reaches HandleMoveForward as a
            // backward push through the same action as W.
            Key.bNegated ? InputContext->MapKeyNegated(Action, Key.Key) : InputContext->MapKey(Action, Key.Key);
        }
    }
}

void UVNCharacterControls::MapForLocalPlayer()
{
    BuildInputActions();
    auto* Player = Cast<APlayerController>(Character().GetController());
    // Without a player controller, or without its input subsystem, there is nothing to map and the
    // call ends quietly. The actions are built by then all the same.
    if (UEnhancedInputLocalPlayerSubsystem* Subsystem = Player ? Player->GetInputSubsystem() : nullptr)
    {
        // Clears every context of this player, not just this one, so repeated calls leave a single
        // copy. A context added elsewhere has to be added again after this.
        Subsystem->ClearAllMappings();
        Subsystem->AddMappingContext(InputContext, 0);
    }
}

void UVNCharacterControls::BindHandlers(UEnhancedInputComponent& Input)
{
    // GetAction reads the slots filled here, so the build must come before the loop. Binding alone
    // brings no input: the keys reach these actions only once MapForLocalPlayer has added the
    // context.
    BuildInputActions();
    for (const FVNControlBindings::FRow& Row : FVNControlBindings::Rows())
    {
        Input.BindAction(GetAction(Row.Control), Row.Event, this, Row.Handler);
    }
}
