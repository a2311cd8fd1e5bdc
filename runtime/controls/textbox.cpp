#include "textbox.h"

#include "controlsupport.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimerEvent>

#include <algorithm>

namespace runtime {

using namespace ControlSupport;

TextBox::TextBox(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The boxes are small (19 pixels high); the default margins would clip
    // the digits of a 9 pt font.
    setTextMargins(0, 0, 0, 0);
    // A click, an arrow key or a selection moves the caret: it shows at
    // its new place at once.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (DrawsOwnCaret())
            RestartCaretBlink();
    });
    // Qt's accessibility interface for a line edit writes an assistive
    // technology's edits straight into the text, locked or not; a locked
    // box takes its own text back.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (isReadOnly() && text != m_lockedText)
            setText(m_lockedText);
    });
}

Long TextBox::ReadBackColor() const
{
    return static_cast<Long>(m_backColor);
}

void TextBox::WriteBackColor(Long color)
{
    // Play and Reset give every box its colour on every click, most of
    // them the colour they already have; the palette is only built and
    // applied when the colour changes.
    if (static_cast<OleColor>(color) == m_backColor)
        return;
    ApplyBackground(this, QPalette::Base, QPalette::Text, static_cast<OleColor>(color));
    m_backColor = static_cast<OleColor>(color);
    if (!m_colorDescriptions.isEmpty())
        UpdateDescription();
}

void TextBox::DescribeBackColor(Long color, const QString &description)
{
    m_colorDescriptions.append({static_cast<OleColor>(color), description});
    UpdateDescription();
}

void TextBox::UpdateDescription()
{
    QString description;
    for (const auto &[color, text] : std::as_const(m_colorDescriptions))
        if (color == m_backColor)
            description = text;
    // Qt announces the change to assistive technology itself, and only
    // when the description really changes.
    setAccessibleDescription(description);
}

QVariant TextBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled && isReadOnly())
        return false;
    return QLineEdit::inputMethodQuery(query);
}

void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void TextBox::RestartCaretBlink()
{
    m_caretShown = true;
    // The desktop's flash time is a whole on-and-off cycle; none (0) keeps
    // the caret on.
    const int flashTime = QApplication::cursorFlashTime();
    if (flashTime >= 2)
        m_caretBlink.start(flashTime / 2, this);
    else
        m_caretBlink.stop();
    update();
}

QRect TextBox::CaretRect() const
{
    // Qt's cursor rectangle holds the caret with a few pixels to spare on
    // either side and one row below the line; the caret stands in its
    // middle, as tall as the line.
    const QRect around = cursorRect();
    const int width = std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
    return QRect(around.left() + (around.width() - width + 1) / 2, around.top(), width, around.height() - 1);
}

QRect TextBox::CharacterRect(int offset) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect textArea = style()->subElementRect(QStyle::SE_LineEditContents, &option, this) - textMargins();
    // Qt's line edit keeps this much room between the frame and the text,
    // and centres the line in the box; the boxes' texts fit them, so
    // nothing is scrolled.
    constexpr int kTextIndent = 2;
    const QFontMetrics metrics(font());
    const QString shown = text();
    // A character runs from where the text before it ends to where the
    // text up to it ends: the digits' advances are fractions of a pixel,
    // and one digit's rounded on its own would overlap the next.
    const int left = metrics.horizontalAdvance(shown.left(offset));
    return QRect(textArea.x() + kTextIndent + left, textArea.y() + (textArea.height() - metrics.height() + 1) / 2,
                 metrics.horizontalAdvance(shown.left(offset + 1)) - left, metrics.height());
}

void TextBox::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!DrawsOwnCaret() || !m_caretShown)
        return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect textArea = style()->subElementRect(QStyle::SE_LineEditContents, &option, this) - textMargins();
    QPainter painter(this);
    painter.setClipRect(textArea);
    // Like the line edit's own caret, it inverts what it covers, so it
    // shows on any background colour, a highlighted box's included.
    if (painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(CaretRect(), palette().color(QPalette::Text));
}

void TextBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (DrawsOwnCaret())
        RestartCaretBlink();
}

void TextBox::focusOutEvent(QFocusEvent *event)
{
    m_caretBlink.stop();
    m_caretShown = false;
    QLineEdit::focusOutEvent(event);
    update();
}

void TextBox::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_caretBlink.timerId()) {
        QLineEdit::timerEvent(event);
        return;
    }
    if (!DrawsOwnCaret()) {
        m_caretBlink.stop();
        m_caretShown = false;
    } else {
        m_caretShown = !m_caretShown;
    }
    update();
}

QString TextBox::ReadText() const
{
    return text();
}

void TextBox::WriteText(QString text)
{
    m_lockedText = text;
    setText(text);
}

bool TextBox::ReadLocked() const
{
    return isReadOnly();
}

void TextBox::WriteLocked(bool locked)
{
    m_lockedText = text();
    setReadOnly(locked);
    // Locked while it has the focus, the box takes the caret over from
    // Qt's line edit, which stops drawing it.
    if (DrawsOwnCaret())
        RestartCaretBlink();
}

bool TextBox::ReadTabStop() const
{
    return ControlSupport::TabStop(this);
}

void TextBox::WriteTabStop(bool tabStop)
{
    ControlSupport::SetTabStop(this, tabStop);
}

QString TextBox::ReadFontName() const
{
    return ControlSupport::FontName(this);
}

void TextBox::WriteFontName(QString name)
{
    ControlSupport::SetFontName(this, name);
}

double TextBox::ReadFontSize() const
{
    return ControlSupport::FontSize(this);
}

void TextBox::WriteFontSize(double points)
{
    ControlSupport::SetFontSize(this, points);
}

Integer TextBox::ReadMousePointer() const
{
    return m_mousePointer;
}

void TextBox::WriteMousePointer(Integer pointer)
{
    ControlSupport::SetMousePointer(this, pointer);
    m_mousePointer = pointer;
}

} // namespace runtime
