#pragma once

#include "types.h"

#include <QPushButton>

namespace runtime {

// A push button. "&" in its caption marks the access key; Alt and that key
// take the same path as a mouse click, at once.
class CommandButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(QString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(double FontSize READ FontSize WRITE SetFontSize)
    Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE SetToolTipText)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)

public:
    explicit CommandButton(QWidget *parent = nullptr);
    ~CommandButton() override = default;

    QString Caption() const;
    void SetCaption(const QString &caption);
    bool TabStop() const;
    void SetTabStop(bool tabStop);
    QString FontName() const;
    void SetFontName(const QString &name);
    double FontSize() const;
    void SetFontSize(double points);
    QString ToolTipText() const;
    void SetToolTipText(const QString &text);
    // The window answers Enter with its Default button and Esc with its
    // Cancel button.
    bool Default() const;
    void SetDefault(bool isDefault);
    bool Cancel() const;
    void SetCancel(bool isCancel);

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
