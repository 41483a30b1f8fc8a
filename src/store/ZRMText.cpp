/*
 * Converts text between the windows-1250 code page, UTF-8 and UTF-16. A lazily built pair of
 * lookup tables drives the code page side: byte to UTF-8 for decoding and BMP code point to byte
 * for encoding. Utf8ToAnsi fills a fixed-width byte field, and the two Append functions grow a
 * std::string in place.
 */
#include "ZRMText.h"

#include <array>
#include <memory>

namespace {

// Holds both directions of the code page mapping. It is built once from Ansi::decode.
struct TTables {
    // windows-1250 byte -> its UTF-8 form (1 to 3 bytes, length in the last element).
    std::array<std::array<char, 4>, 256> toUtf8{};
    // BMP code point -> windows-1250 byte, 0 when the code page lacks it (U+0000 aside).
    std::unique_ptr<unsigned char[]> fromUnicode{new unsigned char[65536]()};

    TTables()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            // The record's own decoding decides the mapping, so both paths agree byte for byte.
            const char16_t u = Ansi::decode(&byte, 1).at(0).unicode();
            std::array<char, 4>& e = toUtf8[static_cast<size_t>(b)];
            if (u < 0x80) {
                e = {static_cast<char>(u), 0, 0, 1};
            } else if (u < 0x800) {
                e = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F)), 0, 2};
            } else {
                e = {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (u & 0x3F)), 3};
            }
            // Zero marks a missing code point, so byte 0 is never stored. When two bytes decode to
            // the same code point, the lowest byte wins.
            if (b != 0 && fromUnicode[u] == 0)
                fromUnicode[u] = static_cast<unsigned char>(b);
        }
    }
};

const TTables& tables()
{
    // Function-local static, so the tables are built on first use and initialisation is
    // thread-safe.
    static const TTables t;
    return t;
}

}  // namespace

namespace ZRMText {

// Writes at most `width` bytes to `out` with no terminator and returns how many were written. Each
// undecodable or unmappable character becomes one '?'.
int Utf8ToAnsi(std::string_view utf8, char* out, int width)
{
    const TTables& t = tables();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    int n = 0;
    while (p < end && n < width) {
        const unsigned char c = *p;
        if (c < 0x80) {
            out[n++] = static_cast<char>(c);
            ++p;
            continue;
        }
        int extra;
        char32_t cp;
        // Lead bytes C0, C1 and F5..FF fall to the else branch, like stray continuation bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out[n++] = '?';
            ++p;
            continue;
        }
        // A sequence needs extra+1 bytes; a truncated one at the end gives one '?' and ends the
        // scan.
        if (end - p <= extra) {
            out[n++] = '?';
            break;
        }
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is consumed, so each following continuation byte becomes its own
            // '?'.
            out[n++] = '?';
            ++p;
            continue;
        }
        p += extra + 1;
        // For example, C3 A9 gives cp = (0x03 << 6) | 0x29 = 0xE9, which is then looked up. Code
        // points above the BMP always become '?'.
        const unsigned char b = cp < 0x10000 ? t.fromUnicode[cp] : 0;
        out[n++] = b ? static_cast<char>(b) : '?';
    }
    return n;
}

void AppendAnsiAsUtf8(const char* data, size_t size, std::string& out)
{
    const TTables& t = tables();
    const size_t start = out.size();
    // Three bytes is the largest UTF-8 form of a code page byte, so no reallocation happens inside
    // the loop; the final resize trims the slack.
    out.resize(start + size * 3);
    char* w = out.data() + start;
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c < 0x80) {
            *w++ = static_cast<char>(c);
            continue;
        }
        const std::array<char, 4>& e = t.toUtf8[c];
        for (int k = 0; k < e[3]; ++k)
            *w++ = e[static_cast<size_t>(k)];
    }
    out.resize(static_cast<size_t>(w - out.data()));
}

void AppendUtf16AsUtf8(QStringView text, std::string& out)
{
    const size_t start = out.size();
    // A surrogate pair is two units but needs only four bytes, so three bytes per unit always
    // suffices.
    out.resize(start + static_cast<size_t>(text.size()) * 3);
    char* w = out.data() + start;
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    while (p < end) {
        char32_t u = *p++;
        if (u < 0x80) {
            *w++ = static_cast<char>(u);
        } else if (u < 0x800) {
            *w++ = static_cast<char>(0xC0 | (u >> 6));
            *w++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            if (u >= 0xD800 && u <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
                // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                u = 0x10000 + ((u - 0xD800) << 10) + (*p++ - 0xDC00);
                *w++ = static_cast<char>(0xF0 | (u >> 18));
                *w++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
                *w++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                *w++ = static_cast<char>(0x80 | (u & 0x3F));
                continue;
            }
            // An unpaired surrogate is written as U+FFFD.
            if (u >= 0xD800 && u <= 0xDFFF)
                u = 0xFFFD;
            *w++ = static_cast<char>(0xE0 | (u >> 12));
            *w++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    out.resize(static_cast<size_t>(w - out.data()));
}

}  // namespace ZRMText
