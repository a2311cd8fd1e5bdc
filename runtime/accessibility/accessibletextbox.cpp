#include "accessibletextbox.h"

#include "textbox.h"

namespace runtime {

AccessibleTextBox::AccessibleTextBox(TextBox *box)
    : AccessibleControl(box, QAccessible::EditableText)
{
}

TextBox *AccessibleTextBox::Box() const
{
    return static_cast<TextBox *>(widget());
}

bool AccessibleTextBox::Editable() const
{
    return !Box()->isReadOnly() && !Blocked();
}

QString AccessibleTextBox::text(QAccessible::Text t) const
{
    // Read through Qt rather than the design property, which a test's
    // access hook may make fail: reading for a screen reader is not the
    // program reading its box.
    if (t == QAccessible::Value)
        return Box()->QLineEdit::text();
    return AccessibleControl::text(t);
}

QAccessible::State AccessibleTextBox::state() const
{
    QAccessible::State state = AccessibleControl::state();
    state.readOnly = Box()->isReadOnly();
    state.editable = !state.readOnly;
    state.selectableText = true;
    return state;
}

void *AccessibleTextBox::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return Box()->isReadOnly() ? nullptr : static_cast<QAccessibleEditableTextInterface *>(this);
    return AccessibleControl::interface_cast(type);
}

void AccessibleTextBox::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Box()->hasSelectedText())
        return;
    *startOffset = Box()->selectionStart();
    *endOffset = *startOffset + Box()->selectionLength();
}

int AccessibleTextBox::selectionCount() const
{
    return Box()->hasSelectedText() ? 1 : 0;
}

void AccessibleTextBox::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleTextBox::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        Box()->deselect();
}

void AccessibleTextBox::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0 && !Blocked())
        Box()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleTextBox::cursorPosition() const
{
    return Box()->cursorPosition();
}

void AccessibleTextBox::setCursorPosition(int position)
{
    if (!Blocked())
        Box()->setCursorPosition(position);
}

QString AccessibleTextBox::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return Box()->QLineEdit::text().mid(startOffset, endOffset - startOffset);
}

QString AccessibleTextBox::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    return QAccessibleTextInterface::textBeforeOffset(Offset(offset), boundaryType, startOffset, endOffset);
}

QString AccessibleTextBox::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int *startOffset, int *endOffset) const
{
    return QAccessibleTextInterface::textAfterOffset(Offset(offset), boundaryType, startOffset, endOffset);
}

QString AccessibleTextBox::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                        int *endOffset) const
{
    return QAccessibleTextInterface::textAtOffset(Offset(offset), boundaryType, startOffset, endOffset);
}

int AccessibleTextBox::characterCount() const
{
    return static_cast<int>(Box()->QLineEdit::text().size());
}

QRect AccessibleTextBox::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    const QRect inBox = Box()->CharacterRect(offset);
    return QRect(Box()->mapToGlobal(inBox.topLeft()), inBox.size());
}

int AccessibleTextBox::offsetAtPoint(const QPoint &point) const
{
    // The character under the point; Qt's nearest caret position would
    // name the next character over the right half of one.
    for (int offset = 0; offset < characterCount(); ++offset)
        if (characterRect(offset).contains(point))
            return offset;
    return -1;
}

void AccessibleTextBox::scrollToSubstring(int startIndex, int endIndex)
{
    // Moving the caret to both ends brings the part into view.
    setCursorPosition(endIndex);
    setCursorPosition(startIndex);
}

QString AccessibleTextBox::attributes(int offset, int *startOffset, int *endOffset) const
{
    // The box shows its text in one font and colour.
    *startOffset = *endOffset = offset;
    return {};
}

void AccessibleTextBox::deleteText(int startOffset, int endOffset)
{
    if (Editable())
        Box()->SetText(Box()->QLineEdit::text().remove(startOffset, endOffset - startOffset));
}

void AccessibleTextBox::insertText(int offset, const QString &text)
{
    if (Editable())
        Box()->SetText(Box()->QLineEdit::text().insert(offset, text));
}

void AccessibleTextBox::replaceText(int startOffset, int endOffset, const QString &text)
{
    if (Editable())
        Box()->SetText(Box()->QLineEdit::text().replace(startOffset, endOffset - startOffset, text));
}

} // namespace runtime
