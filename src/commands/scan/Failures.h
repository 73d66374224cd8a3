#pragma once

#include <optional>
#include <QByteArray>
#include <QString>
#include <vector>

namespace xlsfile {
struct QuickFacts;
}

namespace scan {

// Why a workbook was not inventoried, as the report counts it. Stored by its code.
enum class Failure {
    Password,    // opening needs a password
    Encrypted,   // encrypted without a password of the user's
    Damaged,     // the bytes break off or contradict themselves
    NotWorkbook, // another format, named in the reason
    TooLarge,    // larger than the limit on file size
    Unreadable,  // could not be read at all (rights, I/O)
    Changed,     // changed while it was scanned
    Timeout,     // took longer than the timeout
    Engine,      // the spreadsheet engine failed on it (died, hung, out of memory, refused)
};

QString failureCode(Failure failure);
// The German name of a stored code; the code itself for one not known.
QString failureLabel(const QString& code);
// Every class in the report's order.
const std::vector<Failure>& allFailures();

struct Verdict {
    Failure failure;
    QString reason; // German
};

// What the quick pass decides alone: encrypted ones, damaged files of a format the engine does
// not open, other formats. None for a workbook the deep pass is to read (also a damaged one:
// its reader may still manage).
std::optional<Verdict> quickVerdict(const xlsfile::QuickFacts& facts);

// The class of a workbook the deep pass failed on, with the file's bytes asked why: what the
// workbook reader refuses is the file's fault, anything else the engine's.
Failure deepFailure(const QByteArray& bytes);

} // namespace scan
