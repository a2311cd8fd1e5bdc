#include "accessibletextbox.h"

#include "textbox.h"

#include <algorithm>

namespace runtime {

namespace {

// A piece of the text, from its start up to (not including) its end; empty
// where no piece is.
struct Span
{
    int start = 0;
    int end = 0;
};

enum class Side { Before, At, After };

// A box's words are its runs of non-space characters: the number it shows.
// The word at an offset holds the offset or ends right at it, since a caret
// just after a number stands at that number. No scan below goes further
// than the text's ends.
Span WordAt(const QString &text, int offset)
{
    int start = offset;
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    int end = offset;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    return {start, end};
}

Span WordBefore(const QString &text, int offset)
{
    int end = WordAt(text, offset).start;
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return end == 0 ? Span{} : WordAt(text, end);
}

Span WordAfter(const QString &text, int offset)
{
    const int length = static_cast<int>(text.size());
    int start = WordAt(text, offset).end;
    while (start < length && text.at(start).isSpace())
        ++start;
    return start == length ? Span{length, length} : WordAt(text, start);
}

// The piece of the given kind before, at or after an offset. A box holds a
// single line, which is also its only sentence and paragraph.
Span Near(const QString &text, int offset, Side side, QAccessible::TextBoundaryType boundary)
{
    const int length = static_cast<int>(text.size());
    if (offset < 0)
        return {};
    if (offset > length)
        return {length, length};
    switch (boundary) {
    case QAccessible::CharBoundary:
        if (side == Side::Before)
            return offset > 0 ? Span{offset - 1, offset} : Span{};
        if (side == Side::At)
            return offset < length ? Span{offset, offset + 1} : Span{length, length};
        return offset + 1 < length ? Span{offset + 1, offset + 2} : Span{length, length};
    case QAccessible::WordBoundary:
        if (side == Side::Before)
            return WordBefore(text, offset);
        if (side == Side::At)
            return WordAt(text, offset);
        return WordAfter(text, offset);
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
    case QAccessible::NoBoundary:
        break;
    }
    if (side == Side::Before)
        return {};
    if (side == Side::At)
        return {0, length};
    return {length, length};
}

QString Answer(const QString &text, Span span, int *startOffset, int *endOffset)
{
    *startOffset = span.start;
    *endOffset = span.end;
    return text.mid(span.start, span.end - span.start);
}

} // namespace

AccessibleTextBox::AccessibleTextBox(TextBox *box)
    : AccessibleControl(box, QAccessible::EditableText)
{
}

TextBox *AccessibleTextBox::Box() const
{
    return static_cast<TextBox *>(widget());
}

QString AccessibleTextBox::Content() const
{
    return Box()->QLineEdit::text();
}

bool AccessibleTextBox::Editable() const
{
    return !Box()->isReadOnly() && !Blocked();
}

int AccessibleTextBox::Offset(int offset) const
{
    if (offset == -2)
        return cursorPosition();
    if (offset == -1)
        return characterCount();
    return offset;
}

int AccessibleTextBox::Position(int offset) const
{
    return std::clamp(Offset(offset), 0, characterCount());
}

QString AccessibleTextBox::text(QAccessible::Text t) const
{
    // Read through Qt rather than the design property, which a test's
    // access hook may make fail: reading for a screen reader is not the
    // program reading its box.
    if (t == QAccessible::Value)
        return Content();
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
    if (selectionIndex != 0 || Blocked())
        return;
    const int start = Position(startOffset);
    Box()->setSelection(start, Position(endOffset) - start);
}

int AccessibleTextBox::cursorPosition() const
{
    return Box()->cursorPosition();
}

void AccessibleTextBox::setCursorPosition(int position)
{
    if (!Blocked())
        Box()->setCursorPosition(Position(position));
}

QString AccessibleTextBox::text(int startOffset, int endOffset) const
{
    const int start = Position(startOffset);
    return Content().mid(start, std::max(Position(endOffset) - start, 0));
}

// Qt 6.4's own answers loop forever on a word or sentence asked at the end of the text; the box gives its own.
QString AccessibleTextBox::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    const QString content = Content();
    return Answer(content, Near(content, Offset(offset), Side::Before, boundaryType), startOffset, endOffset);
}

QString AccessibleTextBox::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int *startOffset, int *endOffset) const
{
    const QString content = Content();
    return Answer(content, Near(content, Offset(offset), Side::After, boundaryType), startOffset, endOffset);
}

QString AccessibleTextBox::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                        int *endOffset) const
{
    const QString content = Content();
    return Answer(content, Near(content, Offset(offset), Side::At, boundaryType), startOffset, endOffset);
}

int AccessibleTextBox::characterCount() const
{
    return static_cast<int>(Content().size());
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
    Q_UNUSED(offset)
    // The box shows its whole text in one font and colour: one run from
    // start to end, whatever the offset. A screen reader speaks a line run
    // by run as far as the runs reach: Orca read only the first digit of
    // "16" while each run ended where it started.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void AccessibleTextBox::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void AccessibleTextBox::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void AccessibleTextBox::replaceText(int startOffset, int endOffset, const QString &text)
{
    if (!Editable())
        return;
    const int start = Position(startOffset);
    Box()->SetText(Content().replace(start, std::max(Position(endOffset) - start, 0), text));
}

} // namespace runtime
