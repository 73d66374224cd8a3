#pragma once

#include "DocumentProperties.h"
#include "FileFormat.h"

#include <optional>
#include <QByteArray>
#include <QString>

namespace xlsfile {

enum class Encryption {
    None,
    Password,        // opening asks for a password
    WithoutPassword, // encrypted, but not by a password of the user's: rights management, a
                     // certificate, or Excel's built-in password (opens without asking)
};

// What a file's bytes tell without the engine: its format by content, whether it is encrypted,
// how many sheets, formula cells and links to other workbooks it has, whether it carries VBA or
// Excel 4 macro sheets, and its document properties. Unknown facts stay empty (a text file has
// no sheets; an encrypted one hides its links).
struct QuickFacts {
    FileFormat format = FileFormat::Unknown;
    Encryption encryption = Encryption::None;
    std::optional<int> sheets;
    std::optional<int> formulas;
    std::optional<int> externalLinks;
    std::optional<bool> hasVba;
    std::optional<bool> hasMacroSheets;
    DocumentProperties properties;
    // German detail when a part could not be read to its end (the facts read before it stay);
    // empty for a sound file.
    QString damage;
};

// Never throws: damage is a fact like the others.
QuickFacts readQuickFacts(const QByteArray& bytes);

} // namespace xlsfile
