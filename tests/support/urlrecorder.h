#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's browser: takes the addresses the program
// asks the desktop to open (install it with QDesktopServices::setUrlHandler
// for the schemes a test expects, naming the slot "Open").
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void Open(const QUrl &url) { opened.append(url); }
};
