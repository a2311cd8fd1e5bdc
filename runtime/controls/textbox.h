#pragma once

#include "controlsupport.h"
#include "types.h"

#include <QBasicTimer>
#include <QLineEdit>

namespace runtime {

// A single-line, left-aligned text box. Its properties carry the names
// the windows use, so a handler can set them by name through the window's
// Controls collection. Its background starts as the scheme's window
// background (&H80000005). A locked box refuses every change but still
// shows its caret where the user clicks, moves it with the arrow keys and
// lets the text be selected and copied.
class TextBox : public QLineEdit
{
    Q_OBJECT
    VELMORA_DESIGN_PROPERTY(runtime::Long, BackColor)
    VELMORA_DESIGN_PROPERTY(QString, Text)
    VELMORA_DESIGN_PROPERTY(bool, Locked)
    VELMORA_DESIGN_PROPERTY(bool, TabStop)
    VELMORA_DESIGN_PROPERTY(QString, FontName)
    VELMORA_DESIGN_PROPERTY(double, FontSize)
    VELMORA_DESIGN_PROPERTY(runtime::Integer, MousePointer)

public:
    static constexpr OleColor kDefaultBackColor = 0x80000005u;

    explicit TextBox(QWidget *parent = nullptr);
    ~TextBox() override = default;

    // What a screen reader says of the box: its name, and what a
    // background colour means (a highlight, say). The description follows
    // the box's colour, and assistive technology hears of each change.
    void SetAccessibleName(const QString &name) { setAccessibleName(name); }
    void DescribeBackColor(Long color, const QString &description);
    // Where the character at an offset stands in the box, for assistive
    // technology.
    QRect CharacterRect(int offset) const;

protected:
    // A locked box takes no composed text either (a dead key, an input
    // method): Qt's line edit tells the input method it takes text even
    // when read-only, and inserts what is committed.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void inputMethodEvent(QInputMethodEvent *event) override;

    // Qt's line edit draws no caret once it is read-only; a locked box
    // draws its own, blinking at the desktop's rate while it has the focus.
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // Qt's own setters for what the design properties above set: the
    // windows set a box through those, so every change passes the access
    // hook and a locked box keeps the text the program gave it.
    using QLineEdit::setReadOnly;
    using QLineEdit::setText;
    using QWidget::setCursor;
    using QWidget::setFocusPolicy;
    using QWidget::setFont;
    using QWidget::unsetCursor;

    void UpdateDescription();
    bool DrawsOwnCaret() const { return isReadOnly() && hasFocus(); }
    // Shows the caret at once and starts its blinking afresh, as after
    // every move of it.
    void RestartCaretBlink();
    QRect CaretRect() const;

    OleColor m_backColor = kDefaultBackColor;
    Integer m_mousePointer = 0;
    QList<QPair<OleColor, QString>> m_colorDescriptions;
    QBasicTimer m_caretBlink;
    bool m_caretShown = false;
    // The text as the program last set it, which a locked box keeps.
    QString m_lockedText;
};

} // namespace runtime
