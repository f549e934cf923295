/*
 * Records drawn widgets up to MaxItems, then answers lookups by kind with text or Id, each giving
 * the first match in recording order or null.
 */
#include "UI/WidgetTrace.h"

FWidgetTraceItem* FWidgetTrace::Add(FWidgetTraceItem&& Item)
{
    if (Items.size() >= MaxItems)
    {
        // A full trace drops the item, so callers must test the pointer before filling in more
        // fields.
        return nullptr;
    }
    return &Items.emplace_back(std::move(Item));
}

const FWidgetTraceItem* FWidgetTrace::Find(EWidgetKind Kind, std::string_view Text) const
{
    for (const FWidgetTraceItem& Item : Items)
    {
        if (Item.Kind == Kind && Item.Text == Text)
        {
            return &Item;
        }
    }
    return nullptr;
}

const FWidgetTraceItem* FWidgetTrace::FindById(EWidgetKind Kind, std::string_view Id) const
{
    for (const FWidgetTraceItem& Item : Items)
    {
        if (Item.Kind == Kind && Item.Id == Id)
        {
            return &Item;
        }
    }
    return nullptr;
}

std::vector<std::string> FWidgetTrace::Texts() const
{
    std::vector<std::string> Out;
    for (const FWidgetTraceItem& Item : Items)
    {
        // Items without text, such as sliders, are left out.
        if (!Item.Text.empty())
        {
            Out.push_back(Item.Text);
        }
    }
    return Out;
}
