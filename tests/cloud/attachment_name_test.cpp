/*
 * Checks that PowodOdmowyNazwy gives a reason for reserved Windows device names, including COM and
 * LPT with superscript port digits and any extension, and gives none for look-alikes such as COM10
 * or COM⁴.
 */
#include "AttachmentTransfer.h"

#include <gtest/gtest.h>

TEST(AttachmentName, WindowsDeviceNamesAreRefusedWithAnyPortDigit)
{
    for (const char16_t* name : {u"COM1", u"com1.pdf", u"COM¹.pdf", u"COM².jpg", u"com³.xlsx", u"LPT¹.docx",
                                 u"LPT².pdf", u"lpt³.docx", u"COM0.txt", u"LPT9", u"NUL.tar.gz", u"aux"})
        EXPECT_FALSE(PowodOdmowyNazwy(QString::fromUtf16(name)).isEmpty()) << QString::fromUtf16(name).toStdString();
    for (const char16_t* name : {u"COM10.pdf", u"COM⁴.pdf", u"xCOM¹.pdf", u"COM¹x.pdf", u"LPT.pdf", u"KOM¹.pdf"})
        EXPECT_TRUE(PowodOdmowyNazwy(QString::fromUtf16(name)).isEmpty()) << QString::fromUtf16(name).toStdString();
}
