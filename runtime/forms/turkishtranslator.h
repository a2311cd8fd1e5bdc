#pragma once

#include <QTranslator>

namespace runtime {

// The few words Qt itself shows in the program's windows (the message
// box's button, a text box's context menu) in Turkish, like every caption
// of the windows. It knows only those words; anything else Qt says keeps
// its own text.
class TurkishTranslator : public QTranslator
{
    Q_OBJECT

public:
    using QTranslator::QTranslator;
    ~TurkishTranslator() override = default;

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

    // Installs one translator for the application, once.
    static void Install();
};

} // namespace runtime
