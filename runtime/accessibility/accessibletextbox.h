#pragma once

#include "accessiblecontrol.h"

namespace runtime {

class TextBox;

// A text box as assistive technology sees it: its text, caret and
// selection, which it may read and move. A locked box is read-only, not
// editable, and offers no way to edit it; an unlocked one may be edited.
// Whatever offset or range a question names, the answer comes at once and
// stays within the text: an offset outside it is answered with an empty
// piece at the nearest end.
class AccessibleTextBox : public AccessibleControl,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleTextBox(TextBox *box);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // The text, the caret and the selection.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // Edits, which an unlocked box alone takes.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    TextBox *Box() const;
    // The text as the box shows it, read through Qt (see text()).
    QString Content() const;
    bool Editable() const;
    // An offset as assistive technology names one: -2 stands for the
    // caret's, -1 for the end of the text.
    int Offset(int offset) const;
    // An offset held within the text, for a caret or either end of a
    // range.
    int Position(int offset) const;
};

} // namespace runtime
