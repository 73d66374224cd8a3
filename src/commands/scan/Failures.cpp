#include "Failures.h"

#include "QuickFacts.h"
#include "WorkbookFile.h"
#include "XlsFileError.h"

#include <array>

namespace scan {

namespace {

struct FailureEntry {
    Failure failure;
    const char* code;
    const char* label; // UTF-8
};

constexpr std::array<FailureEntry, 9> kFailures = {{
    {Failure::Password, "password", "kennwortgeschützt"},
    {Failure::Encrypted, "encrypted", "verschlüsselt ohne Kennwort"},
    {Failure::Damaged, "damaged", "beschädigt"},
    {Failure::NotWorkbook, "not_workbook", "keine Arbeitsmappe"},
    {Failure::TooLarge, "too_large", "zu groß"},
    {Failure::Unreadable, "unreadable", "nicht lesbar"},
    {Failure::Changed, "changed", "während des Scans geändert"},
    {Failure::Timeout, "timeout", "Zeitüberschreitung"},
    {Failure::Engine, "engine", "Fehler der Tabellenkalkulation"},
}};

} // namespace

QString failureCode(Failure failure) {
    for (const FailureEntry& entry : kFailures) {
        if (entry.failure == failure)
            return QString::fromLatin1(entry.code);
    }
    return {};
}

QString failureLabel(const QString& code) {
    for (const FailureEntry& entry : kFailures) {
        if (code == QLatin1String(entry.code))
            return QString::fromUtf8(entry.label);
    }
    return code;
}

const std::vector<Failure>& allFailures() {
    static const std::vector<Failure> all = [] {
        std::vector<Failure> result;
        for (const FailureEntry& entry : kFailures)
            result.push_back(entry.failure);
        return result;
    }();
    return all;
}

std::optional<Verdict> quickVerdict(const xlsfile::QuickFacts& facts) {
    using xlsfile::FileFormat;
    if (facts.encryption == xlsfile::Encryption::Password)
        return Verdict{Failure::Password, xlsfile::XlsFileError::encrypted().message()};
    if (facts.encryption == xlsfile::Encryption::WithoutPassword)
        return Verdict{Failure::Encrypted,
                       QStringLiteral("Die Arbeitsmappe ist verschlüsselt, ohne nach einem "
                                      "Kennwort zu fragen (Excels eingebautes Kennwort, "
                                      "Rechteverwaltung oder ein Zertifikat), und kann nicht "
                                      "gelesen werden.")};
    if (xlsfile::engineOpens(facts.format))
        return std::nullopt;
    if (!facts.damage.isEmpty())
        return Verdict{Failure::Damaged, xlsfile::XlsFileError::damaged(facts.damage).message()};
    if (facts.format == FileFormat::XlsOld)
        return Verdict{Failure::NotWorkbook, xlsfile::XlsFileError::oldFormat().message()};
    return Verdict{Failure::NotWorkbook,
                   QStringLiteral("Die Datei ist keine lesbare Arbeitsmappe; ihrem Inhalt nach "
                                  "ist sie: %1.")
                       .arg(xlsfile::formatName(facts.format))};
}

Failure deepFailure(const QByteArray& bytes) {
    try {
        xlsfile::readWorkbookFile(bytes);
    } catch (const xlsfile::XlsFileError& error) {
        switch (error.reason()) {
        case xlsfile::XlsFileError::Reason::Encrypted:
            return Failure::Password;
        case xlsfile::XlsFileError::Reason::NotWorkbook:
        case xlsfile::XlsFileError::Reason::OldFormat:
            return Failure::NotWorkbook;
        case xlsfile::XlsFileError::Reason::Damaged:
            return Failure::Damaged;
        case xlsfile::XlsFileError::Reason::Unreadable:
            return Failure::Unreadable;
        }
    }
    return Failure::Engine;
}

} // namespace scan
