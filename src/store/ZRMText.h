// Conversions between the dictionary's storage (UTF-8 text in SQLite) and its records
// (windows-1250 fixed-width fields), done with tables so that filling a long list never goes
// through QString. They give the same bytes as TShortStr::assign of the decoded text.
#pragma once

#include "Ansi.h"

#include <QStringView>
#include <string>
#include <string_view>

namespace ZRMText {

// UTF-8 to windows-1250, cut after `width` bytes; characters the code page lacks, and
// malformed sequences, become '?'. Returns the bytes written to `out`.
int Utf8ToAnsi(std::string_view utf8, char* out, int width);

template <int N>
void AssignUtf8(TShortStr<N>& field, std::string_view utf8)
{
    char buf[N];
    field.assignBytes(buf, Utf8ToAnsi(utf8, buf, N));
}

// windows-1250 bytes to UTF-8, appended to `out`.
void AppendAnsiAsUtf8(const char* data, size_t size, std::string& out);

template <int N>
void AppendUtf8(const TShortStr<N>& field, std::string& out)
{
    const QByteArray b = field.bytes();
    AppendAnsiAsUtf8(b.constData(), static_cast<size_t>(b.size()), out);
}

// UTF-16 to UTF-8, appended to `out`; an unpaired surrogate becomes U+FFFD.
void AppendUtf16AsUtf8(QStringView text, std::string& out);

}  // namespace ZRMText
