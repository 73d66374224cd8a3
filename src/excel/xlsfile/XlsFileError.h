#pragma once

#include <QString>
#include <stdexcept>

namespace xlsfile {

// Why a workbook's facts cannot be read; message() is German, for the user.
class XlsFileError : public std::runtime_error {
public:
    enum class Reason { Unreadable, NotWorkbook, OldFormat, Encrypted, Damaged };

    XlsFileError(Reason reason, const QString& message)
        : std::runtime_error(message.toStdString()), m_reason(reason), m_message(message) {}
    Reason reason() const { return m_reason; }
    const QString& message() const { return m_message; }

    static XlsFileError fileNotFound(const QString& path);
    static XlsFileError fileUnreadable(const QString& path);
    static XlsFileError emptyFile();
    static XlsFileError notWorkbook();
    static XlsFileError zipFile();
    static XlsFileError oldFormat();
    static XlsFileError encrypted();
    static XlsFileError damaged(const QString& detail);

private:
    Reason m_reason;
    QString m_message;
};

} // namespace xlsfile
