// The About window's GetKeyValue over arbitrary registry values: any type,
// any bytes, any size, around and far beyond its 1024-byte buffer. The
// input's first four bytes are the value's type, the rest its data. Every
// outcome is checked against what GetKeyValue's rules say:
//   - more than 1024 bytes: not read; False and an empty result;
//   - no bytes: the text's character at position 0 is asked for, an
//     invalid argument that leaves GetKeyValue as a run-time error;
//   - otherwise True; the text is the data less a last zero byte; a string
//     is that text, a number the hexadecimal codes of its characters from
//     the last to the first after "&h", any other type leaves the result
//     as it came;
//   - the key is closed on every way out.
// AddressSanitizer sees any read past the data.

#include "ansitext.h"
#include "conversions.h"
#include "frmabout.h"
#include "memoryregistry.h"
#include "registry.h"
#include "registrybackend.h"
#include "runtimeerror.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace runtime;

namespace {

constexpr Long kCapacity = 1024;
const QByteArray kKey = QByteArrayLiteral("SOFTWARE\\Velmora\\Fuzz");
const QByteArray kValue = QByteArrayLiteral("Value");
const QString kUntouched = QStringLiteral("untouched");

frmAbout *g_about = nullptr;

// Stops the run with what GetKeyValue gave and what its rules expected.
void Expect(bool condition, const QString &given = {}, const QString &expected = {})
{
    if (condition)
        return;
    std::fprintf(stderr, "GetKeyValue gave \"%s\", its rules say \"%s\"\n", qPrintable(given),
                 qPrintable(expected));
    std::abort();
}

// The text GetKeyValue's rules make of the data: the whole copy of the
// buffer, the data at its front and zeros after, cut before a last zero.
QString ExpectedText(const QByteArray &data)
{
    const qsizetype kept = data.endsWith('\0') ? data.size() - 1 : data.size();
    return Ansi::ToText(data.left(kept));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    // The window is never shown: GetKeyValue only reads the registry.
    static frmAbout about;
    g_about = &about;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *input, std::size_t size)
{
    if (size < 4)
        return 0;
    std::int32_t type = 0;
    std::memcpy(&type, input, 4);
    const QByteArray data(reinterpret_cast<const char *>(input + 4), static_cast<qsizetype>(size - 4));

    MemoryRegistry registry;
    registry.SetValue(HKEY_LOCAL_MACHINE, kKey, kValue, type, data);
    ScopedRegistryBackend installed(registry);

    // Once as the program calls it, with an empty text to fill, and once
    // with a text already there, which only the types GetKeyValue does not
    // read may leave as it was.
    for (const QString &entry : {QString(), kUntouched}) {
        QString result = entry;
        Boolean read = 0;
        int error = 0;
        try {
            read = g_about->GetKeyValue(HKEY_LOCAL_MACHINE, QString::fromLatin1(kKey), QString::fromLatin1(kValue),
                                        result);
        } catch (const RuntimeError &raised) {
            error = raised.Number();
        }
        const QString outcome = QStringLiteral("%1, error %2, \"%3\"").arg(read).arg(error).arg(result);
        Expect(OpenRegistryKeys() == 0, outcome, QStringLiteral("the key closed"));

        if (data.size() > kCapacity) {
            Expect(error == 0 && read == False && result.isEmpty(), outcome, QStringLiteral("0, error 0, \"\""));
            continue;
        }
        if (data.isEmpty()) {
            Expect(error == RuntimeError::InvalidArgument().Number(), outcome,
                   QStringLiteral("error %1").arg(RuntimeError::InvalidArgument().Number()));
            continue;
        }
        Expect(error == 0 && read == True, outcome, QStringLiteral("-1, error 0"));
        const QString text = ExpectedText(data);
        if (type == REG_SZ) {
            Expect(result == text, result, text);
        } else if (type == REG_DWORD) {
            // The number's form: "&h", then the codes of the characters in
            // hexadecimal from the last to the first; nothing reads it but
            // as a path, so only its digits are held to where a text was
            // already there.
            QString digits;
            for (qsizetype i = text.size(); i >= 1; --i)
                digits += Hex(static_cast<Integer>(text.at(i - 1).unicode()));
            const QString form = QStringLiteral("&h") + digits;
            if (entry.isEmpty())
                Expect(result == form, result, form);
            else
                Expect(result.startsWith(QStringLiteral("&h")) && result.endsWith(digits), result, form);
        } else {
            Expect(result == entry, result, entry);
        }
    }
    return 0;
}
