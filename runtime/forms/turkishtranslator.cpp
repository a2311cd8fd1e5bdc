/*
 * Supplies Turkish text for a fixed table of Qt's own strings, matching context and source text
 * exactly. Install puts one such translator on the application the first time a message box needs
 * it.
 */
#include "turkishtranslator.h"

#include <QCoreApplication>
#include <cstring>

namespace runtime {

namespace {

struct Word
{
    const char *context;
    const char *english;
    const char *turkish;
};

// The "&" keeps an access key in each menu entry, none doubled.
constexpr Word kWords[] = {
    {"QPlatformTheme", "OK", "Tamam"},
    {"QLineEdit", "&Undo", "&Geri Al"},
    {"QLineEdit", "&Redo", "&Yinele"},
    {"QLineEdit", "Cu&t", "&Kes"},
    {"QLineEdit", "&Copy", "K&opyala"},
    {"QLineEdit", "&Paste", "&Yapıştır"},
    {"QLineEdit", "Delete", "Sil"},
    {"QLineEdit", "Select All", "Tümünü Seç"},
};

} // namespace

QString TurkishTranslator::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText)
        return {};
    // The lookup is a linear scan over the table. An unmatched pair returns an empty string, which
    // Qt takes as no translation, so its own text is kept.
    for (const Word &word : kWords)
        if (std::strcmp(word.context, context) == 0 && std::strcmp(word.english, sourceText) == 0)
            return QString::fromUtf8(word.turkish);
    return {};
}

void TurkishTranslator::Install()
{
    static TurkishTranslator *translator = nullptr;
    if (translator)
        return;
    translator = new TurkishTranslator(QCoreApplication::instance());
    QCoreApplication::installTranslator(translator);
}

} // namespace runtime
