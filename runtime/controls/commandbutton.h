#pragma once

#include "controlsupport.h"
#include "types.h"

#include <QPushButton>

namespace runtime {

// A push button. "&" in its caption marks the access key; Alt and that key
// take the same path as a mouse click, at once.
class CommandButton : public QPushButton
{
    Q_OBJECT
    VELMORA_DESIGN_PROPERTY(QString, Caption)
    VELMORA_DESIGN_PROPERTY(bool, TabStop)
    VELMORA_DESIGN_PROPERTY(QString, FontName)
    VELMORA_DESIGN_PROPERTY(double, FontSize)
    VELMORA_DESIGN_PROPERTY(QString, ToolTipText)
    // The window answers Enter with its Default button and Esc with its
    // Cancel button.
    VELMORA_DESIGN_PROPERTY(bool, Default)
    VELMORA_DESIGN_PROPERTY(bool, Cancel)

public:
    explicit CommandButton(QWidget *parent = nullptr);
    ~CommandButton() override = default;

protected:
    bool event(QEvent *event) override;

private:
    // Qt's own setters for what the design properties above set; the
    // windows use those, so every change passes the access hook. Qt's
    // default button is not the window's Default button either.
    using QAbstractButton::setText;
    using QPushButton::setDefault;
    using QWidget::setFocusPolicy;
    using QWidget::setFont;
    using QWidget::setToolTip;

    bool m_default = false;
    bool m_cancel = false;
};

} // namespace runtime
