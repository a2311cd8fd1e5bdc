#pragma once

#include "controlsupport.h"
#include "types.h"

#include <QGroupBox>

namespace runtime {

// A frame: a captioned border drawn behind other controls. The windows
// place their controls over a frame, not inside it, so a frame holds no
// children.
class Frame : public QGroupBox
{
    Q_OBJECT
    VELMORA_DESIGN_PROPERTY(QString, Caption)
    VELMORA_DESIGN_PROPERTY(runtime::Integer, MousePointer)

public:
    explicit Frame(QWidget *parent = nullptr);
    ~Frame() override = default;

    // A frame without a caption still needs a name for a screen reader.
    void SetAccessibleName(const QString &name) { setAccessibleName(name); }
    // What a screen reader says of the frame beyond its caption, such as
    // what the controls drawn over it show.
    void SetAccessibleDescription(const QString &description) { setAccessibleDescription(description); }
    // A frame drawn only as decoration (a rule across the window): a
    // screen reader passes it by.
    void SetDecorative(bool decorative) { m_decorative = decorative; }
    bool IsDecorative() const { return m_decorative; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Qt's own setters for what the design properties above set; the
    // windows use those, so every change passes the access hook.
    using QGroupBox::setTitle;
    using QWidget::setCursor;
    using QWidget::unsetCursor;

    Integer m_mousePointer = 0;
    bool m_decorative = false;
};

} // namespace runtime
