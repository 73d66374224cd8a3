#include "XlsFileError.h"

#include <QDir>

namespace xlsfile {

XlsFileError XlsFileError::fileNotFound(const QString& path) {
    return {
        Reason::Unreadable,
        QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(QDir::toNativeSeparators(path))};
}

XlsFileError XlsFileError::fileUnreadable(const QString& path) {
    return {Reason::Unreadable,
            QStringLiteral("Die Datei „%1“ kann nicht gelesen werden (fehlende Leserechte oder "
                           "ein Lesefehler).")
                .arg(QDir::toNativeSeparators(path))};
}

XlsFileError XlsFileError::emptyFile() {
    return {Reason::NotWorkbook,
            QStringLiteral("Die Datei ist leer und keine Excel-Arbeitsmappe (.xls).")};
}

XlsFileError XlsFileError::notWorkbook() {
    return {Reason::NotWorkbook, QStringLiteral("Die Datei ist keine Excel-Arbeitsmappe (.xls).")};
}

XlsFileError XlsFileError::zipFile() {
    return {Reason::NotWorkbook,
            QStringLiteral("Die Datei ist keine Excel-Arbeitsmappe (.xls), sondern eine ZIP-Datei "
                           "(etwa eine Arbeitsmappe im neueren Format .xlsx). Bitte in Excel als "
                           "„Excel 97-2003-Arbeitsmappe“ speichern.")};
}

XlsFileError XlsFileError::oldFormat() {
    return {
        Reason::OldFormat,
        QStringLiteral("Die Arbeitsmappe ist im Format von Excel 2.x, 3.0 oder 4.0 gespeichert; "
                       "dieses alte Format wird nicht unterstützt (lesbar sind Excel 5.0/95 und "
                       "Excel 97-2003). Bitte in Excel als „Excel 97-2003-Arbeitsmappe“ "
                       "speichern.")};
}

XlsFileError XlsFileError::encrypted() {
    return {Reason::Encrypted,
            QStringLiteral("Die Arbeitsmappe ist verschlüsselt (kennwortgeschützt) und kann nicht "
                           "gelesen werden. Bitte eine Kopie ohne Kennwort speichern.")};
}

XlsFileError XlsFileError::damaged(const QString& detail) {
    return {Reason::Damaged,
            QStringLiteral("Die Arbeitsmappe ist beschädigt oder unvollständig und kann nicht "
                           "gelesen werden (%1).")
                .arg(detail)};
}

} // namespace xlsfile
