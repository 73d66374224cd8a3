#include "CodePage.h"

#include <algorithm>
#include <glib.h>

namespace xlsfile {

namespace {

QByteArray charsetName(int codePage) {
    switch (codePage) {
    case 367:
        return "ASCII";
    case 32768: // BIFF's "Apple Roman"
        return "MACINTOSH";
    case 32769: // BIFF's "ANSI Latin I"
        return "CP1252";
    default:
        return "CP" + QByteArray::number(codePage);
    }
}

} // namespace

QString decodeCodePage(QByteArrayView bytes, int codePage) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    gsize written = 0;
    gchar* utf8 = g_convert(bytes.data(), gssize(bytes.size()), "UTF-8",
                            charsetName(codePage).constData(), nullptr, &written, nullptr);
    if (!utf8)
        return QString::fromLatin1(bytes);
    const QString text = QString::fromUtf8(utf8, qsizetype(written));
    g_free(utf8);
    return text;
}

} // namespace xlsfile
