/*
 * Converts between Unicode text and the windows-1250 single-byte code page using two look-up
 * tables, built once on first use from Qt's decoder. Decoding maps each byte to one UTF-16 unit.
 * Encoding maps each character, or each surrogate pair, to one byte, and anything the code page
 * lacks becomes '?'. decodeMarked checks for a byte-order mark first and reads the bytes as the
 * code page only when there is none.
 */
#include "Ansi.h"

#include <QStringDecoder>
#include <array>
#include <memory>

namespace {

// Byte-to-character and character-to-byte tables. The reverse table is indexed by the full 16-bit
// unit, so every BMP character has a slot.
struct Tables {
    std::array<char16_t, 256> toUnicode{};
    std::unique_ptr<unsigned char[]> fromUnicode;  // 65536 entries, 0 = unmapped (except U+0000)

    Tables() : fromUnicode(new unsigned char[65536]())
    {
        QStringDecoder dec("windows-1250");
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            QString s = dec.decode(QByteArrayView(&byte, 1));
            char16_t u = s.size() == 1 ? s.at(0).unicode() : u'?';
            // Bytes the code page leaves undefined pass through as the same code point,
            // as the system's conversion does.
            if (u == 0xFFFD)
                u = static_cast<char16_t>(b);
            toUnicode[static_cast<size_t>(b)] = u;
            // Byte 0 is skipped so that a 0 entry can mean unmapped. When two bytes decode to the
            // same character, the lower byte is kept.
            if (b != 0 && fromUnicode[u] == 0)
                fromUnicode[u] = static_cast<unsigned char>(b);
        }
    }
};

const Tables& tables()
{
    // The static local is built on the first call only, and its initialisation runs once even when
    // several threads call at the same time.
    static const Tables t;
    return t;
}

inline char toByte(const Tables& t, char16_t u)
{
    if (u == 0)
        return 0;
    const unsigned char b = t.fromUnicode[u];
    return b ? static_cast<char>(b) : '?';
}

}  // namespace

namespace Ansi {

QByteArray encode(QStringView text)
{
    const Tables& t = tables();
    // Each character or surrogate pair yields one byte, so the text length is an upper bound and
    // truncate drops the slack; for example, "Ł" followed by one emoji is 3 units but 2 bytes.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* p = out.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;  // one character outside the BMP: one replacement byte
        p[n++] = c.isSurrogate() ? '?' : toByte(t, c.unicode());
    }
    out.truncate(n);
    return out;
}

int encodeInto(QStringView text, char* out, int width)
{
    const Tables& t = tables();
    int n = 0;
    // Stops once width bytes are written, so the caller's fixed buffer is never overrun and the
    // rest of the text is dropped.
    for (qsizetype i = 0; i < text.size() && n < width; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        out[n++] = c.isSurrogate() ? '?' : toByte(t, c.unicode());
    }
    return n;
}

QString decodeMarked(const QByteArray& bytes)
{
    // The marks are tried in order: UTF-8, then UTF-16 little endian, then big endian. The mark's
    // bytes are skipped.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    const auto utf16 = [&](QStringConverter::Encoding e) {
        QStringDecoder dec(e, QStringConverter::Flag::Default);
        return QString(dec.decode(QByteArrayView(bytes).sliced(2)));
    };
    if (bytes.startsWith("\xFF\xFE"))
        return utf16(QStringConverter::Utf16LE);
    if (bytes.startsWith("\xFE\xFF"))
        return utf16(QStringConverter::Utf16BE);
    return decode(bytes);
}

QString decode(const char* data, qsizetype size)
{
    const Tables& t = tables();
    QString out(size, Qt::Uninitialized);
    QChar* p = out.data();
    for (qsizetype i = 0; i < size; ++i)
        p[i] = QChar(t.toUnicode[static_cast<unsigned char>(data[i])]);
    return out;
}

}  // namespace Ansi
