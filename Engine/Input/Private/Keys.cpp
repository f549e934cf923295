/*
 * Decides which key names exist and what kind of key each one is. KeyTable is the source for both
 * lookups: FlagsByName indexes it for the validity and kind checks, and GetAllKeys lists it. The
 * EKeys constants are separate objects tied to the table only by their name strings, so a new key
 * needs a table entry as well as a constant, or IsValid rejects it. Both lookups are built on
 * first use and then kept.
 */
#include "Input/Keys.h"

#include <unordered_map>

namespace
{
// Separate bits, so that one key can carry both: MouseX has KF_Mouse and KF_Axis, 1 | 2 = 3.
enum EKeyFlags : unsigned
{
    KF_None = 0,
    KF_Mouse = 1u << 0,
    KF_Axis = 1u << 1,
};

struct FKeyInfo
{
    const char* Name;
    unsigned Flags;
};

// Every key the engine names, in the order GetAllKeys lists them.
constexpr FKeyInfo KeyTable[] = {
    {"A", KF_None}, {"B", KF_None}, {"C", KF_None}, {"D", KF_None}, {"E", KF_None}, {"F", KF_None},
    {"G", KF_None}, {"H", KF_None}, {"I", KF_None}, {"J", KF_None}, {"K", KF_None}, {"L", KF_None},
    {"M", KF_None}, {"N", KF_None}, {"O", KF_None}, {"P", KF_None}, {"Q", KF_None}, {"R", KF_None},
    {"S", KF_None}, {"T", KF_None}, {"U", KF_None}, {"V", KF_None}, {"W", KF_None}, {"X", KF_None},
    {"Y", KF_None}, {"Z", KF_None},
    {"Zero", KF_None}, {"One", KF_None}, {"Two", KF_None}, {"Three", KF_None}, {"Four", KF_None},
    {"Five", KF_None}, {"Six", KF_None}, {"Seven", KF_None}, {"Eight", KF_None}, {"Nine", KF_None},
    {"F1", KF_None}, {"F2", KF_None}, {"F3", KF_None}, {"F4", KF_None}, {"F5", KF_None}, {"F6", KF_None},
    {"F7", KF_None}, {"F8", KF_None}, {"F9", KF_None}, {"F10", KF_None}, {"F11", KF_None}, {"F12", KF_None},
    {"Escape", KF_None}, {"Tab", KF_None}, {"Enter", KF_None}, {"SpaceBar", KF_None}, {"BackSpace", KF_None},
    {"CapsLock", KF_None}, {"Tilde", KF_None},
    {"LeftShift", KF_None}, {"RightShift", KF_None}, {"LeftControl", KF_None}, {"RightControl", KF_None},
    {"LeftAlt", KF_None}, {"RightAlt", KF_None},
    {"Up", KF_None}, {"Down", KF_None}, {"Left", KF_None}, {"Right", KF_None}, {"Insert", KF_None},
    {"Delete", KF_None}, {"Home", KF_None}, {"End", KF_None}, {"PageUp", KF_None}, {"PageDown", KF_None},
    {"Hyphen", KF_None}, {"Equals", KF_None}, {"LeftBracket", KF_None}, {"RightBracket", KF_None},
    {"Semicolon", KF_None}, {"Apostrophe", KF_None}, {"Comma", KF_None}, {"Period", KF_None},
    {"Slash", KF_None}, {"Backslash", KF_None},
    {"NumPadZero", KF_None}, {"NumPadOne", KF_None}, {"NumPadTwo", KF_None}, {"NumPadThree", KF_None},
    {"NumPadFour", KF_None}, {"NumPadFive", KF_None}, {"NumPadSix", KF_None}, {"NumPadSeven", KF_None},
    {"NumPadEight", KF_None}, {"NumPadNine", KF_None},
    {"LeftMouseButton", KF_Mouse}, {"RightMouseButton", KF_Mouse}, {"MiddleMouseButton", KF_Mouse},
    {"ThumbMouseButton", KF_Mouse}, {"ThumbMouseButton2", KF_Mouse},
    {"MouseScrollUp", KF_Mouse}, {"MouseScrollDown", KF_Mouse},
    {"MouseX", KF_Mouse | KF_Axis}, {"MouseY", KF_Mouse | KF_Axis}, {"MouseWheelAxis", KF_Mouse | KF_Axis},
    {"Mouse2D", KF_Mouse | KF_Axis},
};

const std::unordered_map<FName, unsigned>& FlagsByName()
{
    // A function-local static is initialised once, by the first caller, even when several threads
    // arrive together. After that the map is only read.
    static const std::unordered_map<FName, unsigned> Map = [] {
        std::unordered_map<FName, unsigned> Built;
        for (const FKeyInfo& Info : KeyTable)
        {
            // emplace keeps the first entry of a name, so the flags of a later duplicate row would
            // be ignored.
            Built.emplace(FName(Info.Name), Info.Flags);
        }
        return Built;
    }();
    return Map;
}

unsigned FlagsOf(const FKey& Key)
{
    auto Found = FlagsByName().find(Key.KeyName);
    // An unknown name gives the same 0 as a plain keyboard key, so the flags alone cannot tell
    // them apart; that is what IsValid is for.
    return Found == FlagsByName().end() ? KF_None : Found->second;
}
} // namespace

bool FKey::IsValid() const
{
    return !KeyName.IsNone() && FlagsByName().count(KeyName) != 0;
}

bool FKey::IsMouseButton() const
{
    const unsigned Flags = FlagsOf(*this);
    // Mouse axes carry KF_Mouse too and have to be ruled out: LeftMouseButton has flags 1 and
    // passes, MouseX has 3 and fails. The two scroll keys pass as buttons, which fits the press
    // and release that PushWheel sends for them.
    return (Flags & KF_Mouse) != 0 && (Flags & KF_Axis) == 0;
}

bool FKey::IsAxis() const
{
    return (FlagsOf(*this) & KF_Axis) != 0;
}

// clang-format off
const FKey EKeys::A("A"), EKeys::B("B"), EKeys::C("C"), EKeys::D("D"), EKeys::E("E"), EKeys::F("F"),
    EKeys::G("G"), EKeys::H("H"), EKeys::I("I"), EKeys::J("J"), EKeys::K("K"), EKeys::L("L"), EKeys::M("M"),
    EKeys::N("N"), EKeys::O("O"), EKeys::P("P"), EKeys::Q("Q"), EKeys::R("R"), EKeys::S("S"), EKeys::T("T"),
    EKeys::U("U"), EKeys::V("V"), EKeys::W("W"), EKeys::X("X"), EKeys::Y("Y"), EKeys::Z("Z");
// C++ does not fix the order in which different files set up their statics, so a static
// initialiser elsewhere should not copy these constants. Taking their address is fine at any time.
const FKey EKeys::Zero("Zero"), EKeys::One("One"), EKeys::Two("Two"), EKeys::Three("Three"), EKeys::Four("Four"),
    EKeys::Five("Five"), EKeys::Six("Six"), EKeys::Seven("Seven"), EKeys::Eight("Eight"), EKeys::Nine("Nine");
const FKey EKeys::F1("F1"), EKeys::F2("F2"), EKeys::F3("F3"), EKeys::F4("F4"), EKeys::F5("F5"), EKeys::F6("F6"),
    EKeys::F7("F7"), EKeys::F8("F8"), EKeys::F9("F9"), EKeys::F10("F10"), EKeys::F11("F11"), EKeys::F12("F12");
const FKey EKeys::Escape("Escape"), EKeys::Tab("Tab"), EKeys::Enter("Enter"), EKeys::SpaceBar("SpaceBar"),
    EKeys::BackSpace("BackSpace"), EKeys::CapsLock("CapsLock"), EKeys::Tilde("Tilde");
const FKey EKeys::LeftShift("LeftShift"), EKeys::RightShift("RightShift"), EKeys::LeftControl("LeftControl"),
    EKeys::RightControl("RightControl"), EKeys::LeftAlt("LeftAlt"), EKeys::RightAlt("RightAlt");
const FKey EKeys::Up("Up"), EKeys::Down("Down"), EKeys::Left("Left"), EKeys::Right("Right"),
    EKeys::Insert("Insert"), EKeys::Delete("Delete"), EKeys::Home("Home"), EKeys::End("End"),
    EKeys::PageUp("PageUp"), EKeys::PageDown("PageDown");
// Minus is the one constant whose name string differs from its identifier: FindKey("Hyphen") finds
// it, FindKey("Minus") does not.
const FKey EKeys::Minus("Hyphen"), EKeys::Equals("Equals"), EKeys::LeftBracket("LeftBracket"),
    EKeys::RightBracket("RightBracket"), EKeys::Semicolon("Semicolon"), EKeys::Apostrophe("Apostrophe"),
    EKeys::Comma("Comma"), EKeys::Period("Period"), EKeys::Slash("Slash"), EKeys::Backslash("Backslash");
const FKey EKeys::NumPadZero("NumPadZero"), EKeys::NumPadOne("NumPadOne"), EKeys::NumPadTwo("NumPadTwo"),
    EKeys::NumPadThree("NumPadThree"), EKeys::NumPadFour("NumPadFour"), EKeys::NumPadFive("NumPadFive"),
    EKeys::NumPadSix("NumPadSix"), EKeys::NumPadSeven("NumPadSeven"), EKeys::NumPadEight("NumPadEight"),
    EKeys::NumPadNine("NumPadNine");
const FKey EKeys::LeftMouseButton("LeftMouseButton"), EKeys::RightMouseButton("RightMouseButton"),
    EKeys::MiddleMouseButton("MiddleMouseButton"), EKeys::ThumbMouseButton("ThumbMouseButton"),
    EKeys::ThumbMouseButton2("ThumbMouseButton2");
const FKey EKeys::MouseScrollUp("MouseScrollUp"), EKeys::MouseScrollDown("MouseScrollDown");
const FKey EKeys::MouseX("MouseX"), EKeys::MouseY("MouseY"), EKeys::MouseWheelAxis("MouseWheelAxis"),
    EKeys::Mouse2D("Mouse2D");
// clang-format on

const std::vector<FKey>& EKeys::GetAllKeys()
{
    // Built from KeyTable rather than from the constants above, so a new table row shows up here
    // without further work, and a constant without a row does not.
    static const std::vector<FKey> All = [] {
        std::vector<FKey> Built;
        for (const FKeyInfo& Info : KeyTable)
        {
            Built.emplace_back(FName(Info.Name));
        }
        return Built;
    }();
    return All;
}

FKey EKeys::FindKey(std::string_view Name)
{
    const FKey Candidate{FName(Name)};
    // A name outside the table is swapped for a default key instead of being returned with its
    // text, so the result is either a key from the table or an empty one.
    return Candidate.IsValid() ? Candidate : FKey();
}

int EKeys::DigitOf(const FKey& Key)
{
    // The position in the array is the digit, so the order matters: Five sits at index 5. The
    // number pad keys are not listed, so NumPadFive gives -1.
    static const FKey* const Digits[] = {&Zero, &One, &Two, &Three, &Four, &Five, &Six, &Seven, &Eight, &Nine};
    for (int Digit = 0; Digit < 10; ++Digit)
    {
        if (*Digits[Digit] == Key)
        {
            return Digit;
        }
    }
    return -1;
}
