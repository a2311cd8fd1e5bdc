#pragma once

#include "types.h"

#include <QString>

namespace runtime {

constexpr Integer vbNormal = 0;
constexpr Integer vbHidden = 2;
constexpr Integer vbDirectory = 16;

// The program writes paths with "\" between folders; this platform's
// separator is "/".
QString PlatformPath(const QString &path);

// The name (without its folder) of the file a path names, or the empty
// text where there is no such file. Attributes 0 look for normal files
// only; vbHidden admits hidden ones (a name starting with "."),
// vbDirectory folders. Names match exactly, case included, as this
// platform's file names do; wildcards are not offered.
QString Dir(const QString &pathName, Integer attributes = vbNormal);

} // namespace runtime
