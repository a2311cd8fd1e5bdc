#pragma once

#include "types.h"

#include <QList>

namespace runtime {

class Form;

// A window's system menu. The desktop here has no such menu of the
// program's own, so the runtime keeps the one the window's frame comes
// with and maps what is left of it onto the window's title-bar buttons:
// without its Close item the window offers no close button. A window of
// the single fixed frame has the standard menu (Restore, Move, Size,
// Minimize, Maximize, a separator, Close); a fixed dialog frame, which
// can be neither sized, minimised nor maximised, only Move and Close, so
// a deletion by a position past its second item deletes nothing.
class SystemMenu
{
public:
    enum class Item { Restore, Move, Size, Minimize, Maximize, Separator, Close };

    explicit SystemMenu(Form &owner);

    const QList<Item> &Items() const { return m_items; }
    bool Contains(Item item) const { return m_items.contains(item); }

    // Back to the menu the window's frame comes with.
    void Reset();
    // Removes the item at a 0-based position; false where there is none.
    bool RemoveAt(Long position);

private:
    static const QList<Item> &StandardItems(const Form &owner);

    Form &m_owner;
    QList<Item> m_items;
};

using WindowHandle = Form *;
using MenuHandle = SystemMenu *;

constexpr Long MF_BYPOSITION = 0x400;

// The window's own system menu; with revert non-zero the menu goes back to
// the standard one and no handle is returned.
MenuHandle GetSystemMenu(WindowHandle window, Long revert);
// Deletes an item by its position (MF_BYPOSITION); non-zero on success.
Long DeleteMenu(MenuHandle menu, Long position, Long flags);

} // namespace runtime
