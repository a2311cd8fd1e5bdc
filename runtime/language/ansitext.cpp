#include "ansitext.h"

#include <array>

namespace runtime::Ansi {

namespace {

// Code page 1254 agrees with Latin-1 but for the bytes 0x80 to 0x9F and
// six Turkish letters. The five bytes the code page leaves unassigned map
// to the control characters of the same number, so every byte comes back
// as it went.
constexpr std::array<char16_t, 32> kHighControls = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u008E', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u009E', u'\u0178',
};

struct TurkishLetter
{
    unsigned char byte;
    char16_t letter;
};
constexpr std::array<TurkishLetter, 6> kTurkishLetters = {{
    {0xD0, u'\u011E'}, // Ğ
    {0xDD, u'\u0130'}, // İ
    {0xDE, u'\u015E'}, // Ş
    {0xF0, u'\u011F'}, // ğ
    {0xFD, u'\u0131'}, // ı
    {0xFE, u'\u015F'}, // ş
}};

constexpr char kUnmappable = '?';

char16_t CharacterOf(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    for (const TurkishLetter &turkish : kTurkishLetters)
        if (turkish.byte == byte)
            return turkish.letter;
    return byte;
}

char ByteOf(char16_t character)
{
    if (character < 0x80)
        return static_cast<char>(character);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == character)
            return static_cast<char>(0x80 + i);
    for (const TurkishLetter &turkish : kTurkishLetters)
        if (turkish.letter == character)
            return static_cast<char>(turkish.byte);
    // The Latin-1 letters whose places the Turkish ones took are not in
    // the code page.
    if (character >= 0xA0 && character <= 0xFF && CharacterOf(static_cast<unsigned char>(character)) == character)
        return static_cast<char>(character);
    return kUnmappable;
}

} // namespace

QByteArray FromText(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = ByteOf(text.at(i).unicode());
    return bytes;
}

QString ToText(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(CharacterOf(static_cast<unsigned char>(bytes.at(i))));
    return text;
}

} // namespace runtime::Ansi
