#pragma once

#include <QByteArray>
#include <QString>

namespace runtime {

// The ANSI copies in which texts travel to and from the declared system
// functions. The program's ANSI code page is the Turkish one (Windows code
// page 1254): one byte a character, so a text of n characters becomes n
// bytes and n bytes become n characters again. A character the code page
// lacks travels as "?", as the system's own conversion sends it.
namespace Ansi {

QByteArray FromText(const QString &text);
QString ToText(const QByteArray &bytes);

} // namespace Ansi

} // namespace runtime
