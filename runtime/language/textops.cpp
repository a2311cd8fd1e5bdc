/*
 * The forms language's text functions over QString, each raising InvalidArgument for an argument
 * the language rejects.
 */
#include "textops.h"

#include "runtimeerror.h"

namespace runtime {

QString String(Long count, QChar character)
{
    if (count < 0)
        throw RuntimeError::InvalidArgument();
    return QString(count, character);
}

// Counts from 1: Mid("abc", 2) takes Qt index 1, giving "b"; position 4 is past the size of 3 and
// gives the empty text.
QString Mid(const QString &text, Long position)
{
    if (position <= 0)
        throw RuntimeError::InvalidArgument();
    if (position > text.size())
        return {};
    return text.mid(position - 1, 1);
}

QString Left(const QString &text, Long count)
{
    if (count < 0)
        throw RuntimeError::InvalidArgument();
    return text.left(count);
}

Integer Asc(const QString &text)
{
    if (text.isEmpty())
        throw RuntimeError::InvalidArgument();
    return static_cast<Integer>(text.at(0).unicode());
}

} // namespace runtime
