// The single-byte code page of the program's text files and dictionary fields: windows-1250.
// Tables are built once from Qt's codec, so converting a field costs a table look-up per
// character instead of a codec call. A character the code page lacks becomes '?', the
// code page's replacement character.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstring>

namespace Ansi {

QByteArray encode(QStringView text);
QString decode(const char* data, qsizetype size);
inline QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }
// A text file of the program: in the code page, unless it starts with a byte-order mark
// (UTF-8, UTF-16 little or big endian), which names its encoding and is not part of the text.
QString decodeMarked(const QByteArray& bytes);
// Encodes into `out` (capacity `width`), cutting at `width` bytes; returns the bytes written.
int encodeInto(QStringView text, char* out, int width);

}  // namespace Ansi

// A fixed-width single-byte string of at most N bytes, stored inline like a short string.
template <int N>
class TShortStr {
public:
    static constexpr int Width = N;
    TShortStr() = default;
    TShortStr(const QString& s) { assign(s); }  // NOLINT: assigning text is the natural use
    TShortStr& operator=(const QString& s)
    {
        assign(s);
        return *this;
    }
    void assign(QStringView s) { FLen = static_cast<unsigned char>(Ansi::encodeInto(s, FData, N)); }
    void assignBytes(const char* data, int size)
    {
        FLen = static_cast<unsigned char>(std::min(size, N));
        std::memcpy(FData, data, FLen);
    }
    QString toString() const { return Ansi::decode(FData, FLen); }
    operator QString() const { return toString(); }  // NOLINT
    QByteArray bytes() const { return QByteArray(FData, FLen); }
    const char* data() const { return FData; }
    int length() const { return FLen; }
    bool isEmpty() const { return FLen == 0; }
    friend bool operator==(const TShortStr& a, const TShortStr& b)
    {
        return a.FLen == b.FLen && std::memcmp(a.FData, b.FData, a.FLen) == 0;
    }

private:
    static_assert(N > 0 && N <= 255, "short strings hold at most 255 bytes");
    unsigned char FLen = 0;
    char FData[N]{};
};
