#pragma once

#include <QWidget>

namespace runtime {

// Says something to a screen reader without moving the focus: a
// notification that assistive technology sees appear, carrying the message
// as its name, and sees go again at once. Nothing of it shows on the
// screen, and it is none of the window's controls. One announcer says one
// message.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *window);
    ~Announcer() override = default;

    void Announce(const QString &message);
};

} // namespace runtime
