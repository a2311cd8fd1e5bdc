#pragma once

#include "controlsupport.h"
#include "types.h"

#include <QLabel>

namespace runtime {

// A caption on the window. It takes no focus; it reports a click, for the
// windows that make a label act as a link. A label high enough for more
// than one line wraps its caption at the blanks within its width, so a
// font wider than the one it was laid out for does not cut it off.
class Label : public QLabel
{
    Q_OBJECT
    VELMORA_DESIGN_PROPERTY(QString, Caption)
    VELMORA_DESIGN_PROPERTY(runtime::Long, ForeColor)
    VELMORA_DESIGN_PROPERTY(runtime::Integer, MousePointer)

public:
    explicit Label(QWidget *parent = nullptr);
    ~Label() override = default;

    // A label that acts as a link keeps looking like one: where the
    // scheme's background would swallow its own colour, it takes the
    // scheme's link colour, or a lighter shade of its own, rather than the
    // plain text colour.
    bool IsLink() const { return m_link; }
    void SetLink(bool link);
    // The address a link opens, as a screen reader tells it; the window's
    // Click handler opens it, the label only says where it leads.
    QString LinkAddress() const { return m_linkAddress; }
    void SetLinkAddress(const QString &address) { m_linkAddress = address; }
    // What a screen reader says of the label beyond its caption, such as
    // where a link leads.
    void SetAccessibleDescription(const QString &description) { setAccessibleDescription(description); }
    // The control whose caption this label is, for a screen reader.
    void SetLabelFor(QWidget *control) { setBuddy(control); }
    // A link's Click, as an assistive technology raises it.
    void Click() { Q_EMIT clicked(); }

Q_SIGNALS:
    // A press and release of the left button over the label: its Click.
    void clicked();
    // The second press of a double-click: its DblClick. The first press
    // and release have raised the Click; the second pair raises no other.
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Qt's own setters for what the design properties above set; the
    // windows use those, so every change passes the access hook.
    using QLabel::setText;
    using QWidget::setCursor;
    using QWidget::unsetCursor;

    void ApplyForeColor();
    QColor LinkColor(const QColor &background) const;
    void UpdateWordWrap();

    OleColor m_foreColor = 0x80000012u; // the scheme's text colour
    Integer m_mousePointer = 0;
    bool m_pressed = false;
    bool m_link = false;
    QString m_linkAddress;
};

} // namespace runtime
