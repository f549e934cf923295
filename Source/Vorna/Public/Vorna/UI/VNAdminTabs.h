// The admin panel's tabs in the order it shows them, and what each lists: one
// plain section of the setting catalogue by group, or an array editor over the
// entries of its arrays, with the gateway list, the quick page or a note where
// a tab asks for them. The search walks the same sections in the same order
// (the plain sections under their tab's label, then the arrays' entries under
// their names). A new tab is one line of the table in VNAdminTabs.cpp. Constant data.
#pragma once
#include "Core/CoreTypes.h"

#include <span>
#include <string_view>

// An array of a tab's array editor: its row section and its heading.
struct FVNArrayTab
{
    const char* RowSection = "";
    const char* Label = "";
};

struct FVNAdminTab
{
    constexpr explicit FVNAdminTab(const char* InLabel) : Label(InLabel) {}

    constexpr FVNAdminTab WithGateways() const { return With(&FVNAdminTab::bGateways, true); }
    constexpr FVNAdminTab WithQuickPage() const { return With(&FVNAdminTab::bQuickPage, true); }
    constexpr FVNAdminTab WithNote(const char* Text) const { return With(&FVNAdminTab::Note, Text); }
    constexpr FVNAdminTab Listing(const char* PlainSection) const { return With(&FVNAdminTab::Section, PlainSection); }
    constexpr FVNAdminTab Editing(std::span<const FVNArrayTab> Entries) const { return With(&FVNAdminTab::Arrays, Entries); }

    const char* Label = "";
    bool bGateways = false;  // the go-to list first
    bool bQuickPage = false; // the challenge presets and the quick rows
    const char* Note = nullptr;
    const char* Section = nullptr;       // a plain section, listed by group
    std::span<const FVNArrayTab> Arrays; // or the array editor over these

private:
    template <class T, class V>
    constexpr FVNAdminTab With(T FVNAdminTab::* Member, V Value) const
    {
        FVNAdminTab Copy = *this;
        Copy.*Member = Value;
        return Copy;
    }
};

std::span<const FVNAdminTab> AdminTabs();
// The index of the tab with that label (ASCII case ignored), or -1.
int32 FindAdminTab(std::string_view Label);
// The index of the tab whose array editor holds that row section ("Material"), or -1.
int32 FindAdminTabEditing(std::string_view RowSection);
