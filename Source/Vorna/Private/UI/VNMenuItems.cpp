/*
 * Builds and searches the ordered list of items a menu shows. The Add helpers each fill one item
 * and hand it to Add, whose returned reference lets the caller adjust the item in place. The
 * finders scan from the front and return the first match or null, comparing what ShownText gives,
 * and Press uses the same comparison to run a button's OnClick.
 */
#include "Vorna/UI/VNMenuItems.h"

FVNMenuItem& FVNMenuList::Add(FVNMenuItem Item)
{
    Items.push_back(std::move(Item));
    // Use the reference before adding another item, since growing the list can move the stored
    // items.
    return Items.back();
}

FVNMenuItem& FVNMenuList::AddText(std::string Text, float Size, const FLinearColor& Colour)
{
    FVNMenuItem Item;
    Item.Text = std::move(Text);
    Item.Size = Size;
    Item.Colour = Colour;
    return Add(std::move(Item));
}

FVNMenuItem& FVNMenuList::AddHeading(std::string Text)
{
    FVNMenuItem Item;
    Item.Kind = EVNMenuItemKind::Heading;
    Item.Text = std::move(Text);
    Item.bBold = true;
    Item.Colour = Vorna::MenuColours::Accent;
    Item.PadAbove = 14.0f;
    return Add(std::move(Item));
}

FVNMenuItem& FVNMenuList::AddButton(std::string Text, std::function<void()> OnClick)
{
    FVNMenuItem Item;
    Item.Kind = EVNMenuItemKind::Button;
    Item.Text = std::move(Text);
    Item.Size = 15.0f;
    Item.OnClick = std::move(OnClick);
    return Add(std::move(Item));
}

FVNMenuItem& FVNMenuList::AddSmallButton(std::string Text, std::function<void()> OnClick)
{
    FVNMenuItem Item;
    Item.Kind = EVNMenuItemKind::SmallButton;
    Item.Text = std::move(Text);
    Item.Size = 12.0f;
    Item.OnClick = std::move(OnClick);
    return Add(std::move(Item));
}

// Copies Other's items, handlers included, to the end. Other must be a different list, because a
// range can't be inserted into its own container.
void FVNMenuList::Append(const FVNMenuList& Other)
{
    Items.insert(Items.end(), Other.Items.begin(), Other.Items.end());
}

const FVNMenuItem* FVNMenuList::Find(std::string_view Text) const
{
    for (const FVNMenuItem& Item : Items)
    {
        if (Item.ShownText() == Text)
        {
            return &Item;
        }
    }
    return nullptr;
}

const FVNMenuItem* FVNMenuList::FindKind(EVNMenuItemKind Kind, std::string_view Text) const
{
    for (const FVNMenuItem& Item : Items)
    {
        if (Item.Kind == Kind && Item.ShownText() == Text)
        {
            return &Item;
        }
    }
    return nullptr;
}

const FVNMenuItem* FVNMenuList::FindHolding(std::string_view Fragment) const
{
    for (const FVNMenuItem& Item : Items)
    {
        // An empty fragment is found at position 0, so it matches the first item.
        if (Item.ShownText().find(Fragment) != std::string::npos)
        {
            return &Item;
        }
    }
    return nullptr;
}

bool FVNMenuList::Press(std::string_view Text) const
{
    for (const FVNMenuItem& Item : Items)
    {
        const bool bButton = Item.Kind == EVNMenuItemKind::Button || Item.Kind == EVNMenuItemKind::SmallButton;
        // A disabled match is passed over and the search goes on. Among several equal buttons,
        // such as one "Invite" per player, the first enabled one is pressed.
        if (bButton && Item.bEnabled && Item.ShownText() == Text)
        {
            if (Item.OnClick)
            {
                // A copy: the click may rebuild the list that holds the item.
                const std::function<void()> Click = Item.OnClick;
                Click();
            }
            // Neither Item nor the list is touched after the click, as both may be gone. A button
            // without a handler still counts as pressed.
            return true;
        }
    }
    return false;
}

std::vector<std::string> FVNMenuList::Texts() const
{
    std::vector<std::string> Out;
    Out.reserve(Items.size());
    for (const FVNMenuItem& Item : Items)
    {
        Out.push_back(Item.ShownText());
    }
    return Out;
}
