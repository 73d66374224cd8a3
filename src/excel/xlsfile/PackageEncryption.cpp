#include "PackageEncryption.h"

#include "BiffRecords.h"
#include "ByteReader.h"
#include "CompoundFile.h"

#include <array>
#include <QCryptographicHash>

namespace xlsfile {

namespace {

const QString kBuiltInPassword = QStringLiteral("VelvetSweatshop");

QByteArray utf16(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray littleEndian32(quint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

QByteArray hash(QCryptographicHash::Algorithm algorithm, const QByteArray& data) {
    return QCryptographicHash::hash(data, algorithm);
}

// RC4, as the verifiers are encrypted with it.
class Rc4 {
public:
    explicit Rc4(QByteArrayView key) {
        for (int i = 0; i < 256; ++i)
            m_state[size_t(i)] = quint8(i);
        quint8 j = 0;
        for (int i = 0; i < 256; ++i) {
            j = quint8(j + m_state[size_t(i)] + quint8(key[i % key.size()]));
            std::swap(m_state[size_t(i)], m_state[j]);
        }
    }
    QByteArray apply(QByteArrayView data) {
        QByteArray out(data.size(), Qt::Uninitialized);
        for (qsizetype n = 0; n < data.size(); ++n) {
            m_i = quint8(m_i + 1);
            m_j = quint8(m_j + m_state[m_i]);
            std::swap(m_state[m_i], m_state[m_j]);
            out[n] = char(quint8(data[n]) ^ m_state[quint8(m_state[m_i] + m_state[m_j])]);
        }
        return out;
    }

private:
    std::array<quint8, 256> m_state{};
    quint8 m_i = 0;
    quint8 m_j = 0;
};

// XOR obfuscation's 16-bit password verifier.
quint16 xorVerifier(const QString& password) {
    QByteArray bytes = password.toLatin1();
    bytes.prepend(char(bytes.size()));
    quint16 verifier = 0;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
        const quint16 rotated = quint16(((verifier & 0x4000) ? 1 : 0) | ((verifier << 1) & 0x7FFF));
        verifier = rotated ^ quint8(bytes[i]);
    }
    return verifier ^ 0xCE4B;
}

// RC4 of Office 97-2000: keys from MD5 of the password and the salt.
bool rc4Opens(ByteReader& reader, const QString& password) {
    const QByteArray salt = reader.bytes(16).toByteArray();
    const QByteArrayView verifier = reader.bytes(16);
    const QByteArrayView verifierHash = reader.bytes(16);
    const QByteArray first = hash(QCryptographicHash::Md5, utf16(password)).left(5);
    QByteArray buffer;
    for (int i = 0; i < 16; ++i)
        buffer += first + salt;
    const QByteArray intermediate = hash(QCryptographicHash::Md5, buffer).left(5);
    Rc4 rc4(hash(QCryptographicHash::Md5, intermediate + littleEndian32(0)));
    const QByteArray plain = rc4.apply(verifier);
    return rc4.apply(verifierHash) == hash(QCryptographicHash::Md5, plain);
}

// CryptoAPI RC4: keys from SHA-1 of the salt and the password, as long as the header says.
bool cryptoApiOpens(ByteReader& reader, const QString& password) {
    reader.skip(4); // flags
    const quint32 headerSize = reader.u32();
    const QByteArrayView header = reader.bytes(qsizetype(headerSize));
    ByteReader headerReader(header);
    headerReader.skip(16); // flags, extra size, algorithm, hash algorithm
    const quint32 keyBits = headerReader.u32();
    const quint32 saltSize = reader.u32();
    const QByteArray salt = reader.bytes(qsizetype(saltSize)).toByteArray();
    const QByteArrayView verifier = reader.bytes(16);
    const quint32 hashSize = reader.u32();
    const QByteArrayView verifierHash = reader.bytes(qsizetype(hashSize));
    const QByteArray base = hash(QCryptographicHash::Sha1, salt + utf16(password));
    QByteArray key = hash(QCryptographicHash::Sha1, base + littleEndian32(0));
    const qsizetype keyBytes = keyBits == 0 ? 5 : qsizetype(std::min<quint32>(keyBits, 160) / 8);
    key = key.left(keyBytes);
    // A 40-bit key is used as 128 bits, the rest zero.
    if (keyBytes == 5)
        key.append(QByteArray(11, '\0'));
    Rc4 rc4(key);
    const QByteArray plain = rc4.apply(verifier);
    return rc4.apply(verifierHash).left(20) == hash(QCryptographicHash::Sha1, plain);
}

bool builtInPasswordOpens(QByteArrayView filePass) {
    ByteReader reader(filePass);
    if (reader.u16() == 0x0000) {
        reader.skip(2); // key
        return reader.u16() == xorVerifier(kBuiltInPassword);
    }
    const quint16 major = reader.u16();
    const quint16 minor = reader.u16();
    if (major == 1 && minor == 1)
        return rc4Opens(reader, kBuiltInPassword);
    if (major >= 2 && major <= 4 && minor == 2)
        return cryptoApiOpens(reader, kBuiltInPassword);
    return false;
}

// The agile encryption's XML names its key encryptors; one with a password is what Excel asks
// for.
bool agileHasPasswordKey(QByteArrayView info) {
    return info.indexOf("keyEncryptor/password") >= 0;
}

} // namespace

bool rightsManaged(const CompoundFile& file) {
    return file.hasStream({QStringLiteral("\011DRMContent")}) ||
           file.hasStream({QStringLiteral("\006DataSpaces"), QStringLiteral("DataSpaceInfo"),
                           QStringLiteral("DRMEncryptedDataSpace")});
}

std::optional<Encryption> packageEncryption(CompoundFile& file) {
    if (rightsManaged(file))
        return Encryption::WithoutPassword;
    if (!file.hasStream({QStringLiteral("EncryptedPackage")}))
        return std::nullopt;
    try {
        const std::optional<QByteArray> info = file.readStream({QStringLiteral("EncryptionInfo")});
        if (info && info->startsWith(QByteArray::fromHex("04000400")) &&
            !agileHasPasswordKey(*info))
            return Encryption::WithoutPassword;
    } catch (const FormatError&) {
    }
    return Encryption::Password;
}

Encryption workbookStreamEncryption(QByteArrayView stream) {
    try {
        ByteReader reader(stream);
        while (reader.remaining() >= 4) {
            const quint16 type = reader.u16();
            const QByteArrayView data = reader.bytes(reader.u16());
            if (type == recordType::FilePass)
                return builtInPasswordOpens(data) ? Encryption::WithoutPassword
                                                  : Encryption::Password;
        }
    } catch (const FormatError&) {
    }
    return Encryption::Password;
}

} // namespace xlsfile
