#pragma once

namespace runtime {

// What a window tells the part of the runtime that stands between it and
// the desktop: which of the desktop's buttons and states its design
// offers, whether the runtime places it when it first opens, and how it
// acts on Enter and Esc. The desktop room asks its windows only this, so
// it knows nothing of forms, their controls or their handlers.
class DesktopClient
{
public:
    virtual bool OffersMinimize() const = 0;
    virtual bool OffersMaximize() const = 0;
    virtual bool OffersClose() const = 0;
    // Whether the window opens in the middle of the screen, as against
    // where its design places it.
    virtual bool CentredAtStart() const = 0;
    // Whether the window stands in the desktop's task bar.
    virtual bool ShowsInTaskbar() const = 0;
    // Whether the window is a dialog of the window that opens it.
    virtual bool IsDialog() const = 0;
    // Whether the keyboard is the window's: it is active and nothing
    // blocks it, or it is the modal window and the window the desktop
    // activated is one it blocks.
    virtual bool HoldsKeyboard() const = 0;
    // Acts on Enter or Esc as the window does; false where no button
    // takes the key.
    virtual bool ClickForKey(bool enter) = 0;
    // Draws the window's own title bar afresh, where it has one.
    virtual void RefreshTitleBar() = 0;
    // The window was destroyed by another program while it was shown: the
    // window cannot come back.
    virtual void LostToDesktop() = 0;

protected:
    ~DesktopClient() = default;
};

} // namespace runtime
