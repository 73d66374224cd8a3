#include "QuickFacts.h"

#include "ByteReader.h"
#include "LooseFormats.h"
#include "QuickReaders.h"

namespace xlsfile {

namespace {

const QByteArray kCompoundSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");

} // namespace

QuickFacts readQuickFacts(const QByteArray& bytes) {
    const bool compound = bytes.startsWith(kCompoundSignature);
    const bool package = bytes.startsWith("PK\x03\x04");
    if (!compound && !package) {
        QuickFacts facts;
        facts.format = looseFormat(bytes);
        return facts;
    }
    try {
        return compound ? quickCompoundFileFacts(bytes) : quickPackageFacts(bytes);
    } catch (const FormatError& error) {
        QuickFacts facts;
        facts.format = compound ? FileFormat::OtherCompoundFile : FileFormat::OtherZip;
        facts.damage = error.detail;
        return facts;
    }
}

} // namespace xlsfile
