#pragma once

#include "QuickFacts.h"

#include <optional>
#include <QByteArrayView>

namespace xlsfile {

class CompoundFile;

// How an OOXML package inside a compound file is encrypted: by a password (standard or agile
// encryption with a password key), or otherwise (rights management, a certificate). None when
// the compound file holds no encrypted package.
std::optional<Encryption> packageEncryption(CompoundFile& file);

// Whether the compound file holds rights-managed content (Information Rights Management).
bool rightsManaged(const CompoundFile& file);

// How a BIFF8 workbook stream with FILEPASS is encrypted: with Excel's built-in password
// ("VelvetSweatshop": the workbook opens without asking, only structure or window protection
// made Excel encrypt it) or with the user's. Checked against the file's password verifier for
// XOR obfuscation, RC4 and CryptoAPI RC4; Password when the stream says too little.
Encryption workbookStreamEncryption(QByteArrayView stream);

} // namespace xlsfile
