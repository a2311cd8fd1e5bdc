/*
 * Keeps each window's system menu as a list of items and turns the calls GetSystemMenu and
 * DeleteMenu into edits of that list. After every change the owning Form's ApplyWindowButtons is
 * called, so the title-bar buttons follow what is left in the list.
 */
#include "systemmenu.h"

#include "form.h"

namespace runtime {

namespace {

const QList<SystemMenu::Item> kStandardItems = {
    SystemMenu::Item::Restore,  SystemMenu::Item::Move,      SystemMenu::Item::Size,
    SystemMenu::Item::Minimize, SystemMenu::Item::Maximize, SystemMenu::Item::Separator,
    SystemMenu::Item::Close,
};
const QList<SystemMenu::Item> kDialogItems = {SystemMenu::Item::Move, SystemMenu::Item::Close};

} // namespace

SystemMenu::SystemMenu(Form &owner)
    : m_owner(owner)
    , m_items(StandardItems(owner))
{
}

const QList<SystemMenu::Item> &SystemMenu::StandardItems(const Form &owner)
{
    // m_items holds its own copy of one of these shared lists, so a removal changes only that
    // window's menu and never the constants.
    return owner.IsDialog() ? kDialogItems : kStandardItems;
}

void SystemMenu::Reset()
{
    m_items = StandardItems(m_owner);
    m_owner.ApplyWindowButtons();
}

bool SystemMenu::RemoveAt(Long position)
{
    // A dialog has two items, so a position of 2 or more returns false and leaves the buttons
    // untouched.
    if (position < 0 || position >= m_items.size())
        return false;
    m_items.removeAt(position);
    m_owner.ApplyWindowButtons();
    return true;
}

MenuHandle GetSystemMenu(WindowHandle window, Long revert)
{
    if (!window)
        return nullptr;
    if (revert) {
        window->SystemMenuOf().Reset();
        return nullptr;
    }
    return &window->SystemMenuOf();
}

Long DeleteMenu(MenuHandle menu, Long position, Long flags)
{
    // Only deletion by position is offered: the windows name their items
    // by where they stand, not by command.
    if (!menu || !(flags & MF_BYPOSITION))
        return 0;
    return menu->RemoveAt(position) ? 1 : 0;
}

} // namespace runtime
