#include "XlsFixture.h"

#include <cstring>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <QMap>
#include <QtEndian>

namespace fixture {

namespace {

QByteArray u16(quint16 value) {
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray u32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray utf16(const QString& text) {
    QByteArray bytes;
    for (QChar c : text)
        bytes += u16(c.unicode());
    return bytes;
}

// BIFF8 characters: a flag byte, then one byte a character when all fit, else UTF-16.
QByteArray biffChars(const QString& text, int biffVersion) {
    if (biffVersion < 8)
        return text.toLatin1();
    const bool wide =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
    return wide ? char(1) + utf16(text) : char(0) + text.toLatin1();
}

QByteArray cellHeader(int row, int column) {
    return u16(quint16(row - 1)) + u16(quint16(column - 1)) + u16(0x0F);
}

QByteArray formula(int row, int column, const QByteArray& result) {
    const QByteArray tokens = QByteArray::fromHex("1e0100"); // =1
    return record(0x0006, cellHeader(row, column) + result + u16(0) + u32(0) +
                              u16(quint16(tokens.size())) + tokens);
}

QByteArray doubleBytes(double value) {
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8); // little-endian machine
    return bytes;
}

quint16 substreamKind(quint8 sheetType) {
    switch (sheetType) {
    case 1:
        return 0x0040;
    case 2:
        return 0x0020;
    case 6:
        return 0x0006;
    default:
        return 0x0010;
    }
}

void initGsf() {
    static bool done = false;
    if (!done) {
        gsf_init();
        done = true;
    }
}

} // namespace

QByteArray record(quint16 type, const QByteArray& data) {
    return u16(type) + u16(quint16(data.size())) + data;
}

QByteArray bof(quint16 kind, int biffVersion) {
    if (biffVersion < 8)
        return record(0x0809, u16(0x0500) + u16(kind) + u16(0x0DBB) + u16(0x07CC));
    return record(0x0809, u16(0x0600) + u16(kind) + u16(0x0DBB) + u16(0x07CC) + u32(0x41) + u32(6));
}

QByteArray eof() {
    return record(0x000A, {});
}

QByteArray wsBool(bool dialog) {
    return record(0x0081, u16(dialog ? 0x04D1 : 0x04C1));
}

QByteArray codeName(const QString& name) {
    return record(0x01BA, u16(quint16(name.size())) + biffChars(name, 8));
}

QByteArray filePass() {
    return record(0x002F, u16(1) + u16(1) + u16(1) + QByteArray(48, '\x5A'));
}

QByteArray codePage(quint16 codePage) {
    return record(0x0042, u16(codePage));
}

QByteArray name(const QString& stored, quint16 flags, int sheetScope, int biffVersion) {
    const QByteArray tokens = QByteArray::fromHex("1e0500"); // =5
    return record(0x0018, u16(flags) + char(0) + char(stored.size()) + u16(quint16(tokens.size())) +
                              u16(0) + u16(quint16(sheetScope)) + u32(0) +
                              biffChars(stored, biffVersion) + tokens);
}

QByteArray formulaWithError(int row, int column, quint8 error) {
    QByteArray result = QByteArray::fromHex("020000000000ffff");
    result[2] = char(error);
    return formula(row, column, result);
}

QByteArray formulaWithNumber(int row, int column, double value) {
    return formula(row, column, doubleBytes(value));
}

QByteArray formulaWithBoolean(int row, int column, bool value) {
    QByteArray result = QByteArray::fromHex("010000000000ffff");
    result[2] = char(value);
    return formula(row, column, result);
}

QByteArray boolErr(int row, int column, quint8 value, bool isError) {
    return record(0x0205, cellHeader(row, column) + char(value) + char(isError));
}

QByteArray number(int row, int column, double value) {
    return record(0x0203, cellHeader(row, column) + doubleBytes(value));
}

QByteArray workbookStream(const Workbook& workbook) {
    const int biff = workbook.biffVersion;
    QByteArray stream = bof(0x0005, biff) + workbook.globals;
    QList<qsizetype> positionFields;
    for (const Sheet& sheet : workbook.sheets) {
        positionFields.append(stream.size() + 4);
        const QByteArray sheetName = biffChars(sheet.name, biff);
        stream += record(0x0085, u32(0) + char(sheet.state) + char(sheet.type) +
                                     char(sheet.name.size()) + sheetName);
    }
    stream += workbook.names + eof();
    for (qsizetype i = 0; i < workbook.sheets.size(); ++i) {
        const Sheet& sheet = workbook.sheets[i];
        stream.replace(positionFields[i], 4, u32(quint32(stream.size())));
        stream += bof(substreamKind(sheet.type), biff) + sheet.body + eof();
    }
    return stream;
}

QByteArray compoundFile(const QList<Entry>& entries) {
    initGsf();
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    QMap<QString, GsfOutfile*> storages;
    QList<GsfOutfile*> creationOrder;
    for (const Entry& entry : entries) {
        const QStringList parts = entry.path.split(u'/');
        GsfOutfile* parent = root;
        QString prefix;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            prefix += parts[i] + u'/';
            if (!storages.contains(prefix)) {
                GsfOutfile* storage =
                    GSF_OUTFILE(gsf_outfile_new_child(parent, parts[i].toUtf8().constData(), TRUE));
                storages.insert(prefix, storage);
                creationOrder.append(storage);
            }
            parent = storages.value(prefix);
        }
        GsfOutput* stream = gsf_outfile_new_child(parent, parts.last().toUtf8().constData(), FALSE);
        gsf_output_write(stream, size_t(entry.data.size()),
                         reinterpret_cast<const guint8*>(entry.data.constData()));
        gsf_output_close(stream);
        g_object_unref(stream);
    }
    for (qsizetype i = creationOrder.size() - 1; i >= 0; --i) {
        gsf_output_close(GSF_OUTPUT(creationOrder[i]));
        g_object_unref(creationOrder[i]);
    }
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    const QByteArray bytes(
        reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink))),
        qsizetype(gsf_output_size(sink)));
    g_object_unref(sink);
    return bytes;
}

QByteArray xlsFile(const Workbook& workbook, const QList<Entry>& more) {
    return compoundFile(QList<Entry>{{QStringLiteral("Workbook"), workbookStream(workbook)}} +
                        more);
}

// Greedy matching as the compression algorithm describes it: at each position the longest
// earlier match within the chunk, else a literal.
QByteArray compressOvba(const QByteArray& data, Chunks chunks) {
    constexpr qsizetype chunkSize = 4096;
    QByteArray out(1, '\x01');
    for (qsizetype start = 0; start < data.size(); start += chunkSize) {
        const QByteArray chunk = data.mid(start, chunkSize);
        if (chunks == Chunks::Raw && chunk.size() == chunkSize) {
            out += u16(0x3FFF) + chunk;
            continue;
        }
        QByteArray body;
        qsizetype pos = 0;
        while (pos < chunk.size()) {
            const qsizetype flagAt = body.size();
            body += '\0';
            quint8 flags = 0;
            for (int bit = 0; bit < 8 && pos < chunk.size(); ++bit) {
                int bitCount = 4;
                while ((qsizetype(1) << bitCount) < pos)
                    ++bitCount;
                const qsizetype maxLength = (0xFFFF >> bitCount) + 3;
                qsizetype bestLength = 0;
                qsizetype bestOffset = 0;
                for (qsizetype candidate = pos - 1; candidate >= 0; --candidate) {
                    qsizetype length = 0;
                    while (length < maxLength && pos + length < chunk.size() &&
                           chunk[candidate + length] == chunk[pos + length])
                        ++length;
                    if (length > bestLength) {
                        bestLength = length;
                        bestOffset = pos - candidate;
                    }
                }
                if (bestLength >= 3) {
                    flags |= quint8(1 << bit);
                    body += u16(quint16((bestOffset - 1) << (16 - bitCount) | (bestLength - 3)));
                    pos += bestLength;
                } else {
                    body += chunk[pos++];
                }
            }
            body[flagAt] = char(flags);
        }
        if (body.size() + 2 > chunkSize + 2) { // no gain: stored raw, as Office does
            Q_ASSERT(chunk.size() == chunkSize);
            out += u16(0x3FFF) + chunk;
            continue;
        }
        out += u16(quint16(0xB000 | (body.size() + 2 - 3))) + body;
    }
    return out;
}

QByteArray dirRecord(quint16 id, const QByteArray& data) {
    return u16(id) + u32(quint32(data.size())) + data;
}

namespace {

QByteArray referenceName(const QString& name) {
    return dirRecord(0x0016, name.toLatin1()) + dirRecord(0x003E, utf16(name));
}

QByteArray sized(const QByteArray& text) {
    return u32(quint32(text.size())) + text;
}

} // namespace

QByteArray referenceRegistered(const QString& name, const QByteArray& libId) {
    return referenceName(name) + dirRecord(0x000D, sized(libId) + u32(0) + u16(0));
}

QByteArray referenceProject(const QString& name, const QByteArray& absolute, quint32 major,
                            quint16 minor) {
    return referenceName(name) +
           dirRecord(0x000E, sized(absolute) + sized(absolute) + u32(major) + u16(minor));
}

QByteArray referenceControl(const QString& name, const QByteArray& original,
                            const QByteArray& twiddled, const QByteArray& extended) {
    QByteArray bytes = referenceName(name);
    if (!original.isEmpty())
        bytes += dirRecord(0x0033, original);
    bytes += dirRecord(0x002F, sized(twiddled) + u32(0) + u16(0));
    bytes += referenceName(name + QStringLiteral("Erweitert"));
    bytes += dirRecord(0x0030, sized(extended) + u32(0) + u16(0) + QByteArray(16, '\x11') + u32(0));
    return bytes;
}

QList<Entry> vbaProject(const QByteArray& references, const QList<Module>& modules) {
    QByteArray dir = dirRecord(0x0001, u32(1)) + dirRecord(0x0002, u32(0x0407)) +
                     dirRecord(0x0014, u32(0x0407)) + dirRecord(0x0003, u16(1252)) +
                     dirRecord(0x0004, "VBAProject") + dirRecord(0x0005, {}) +
                     dirRecord(0x0040, {}) + dirRecord(0x0006, {}) + dirRecord(0x003D, {}) +
                     dirRecord(0x0007, u32(0)) + dirRecord(0x0008, u32(0)) + u16(0x0009) + u32(4) +
                     u32(0x5C3A1B2) + u16(7) + dirRecord(0x000C, {}) + dirRecord(0x003C, {});
    dir += references;
    dir += dirRecord(0x000F, u16(quint16(modules.size()))) + dirRecord(0x0013, u16(0xFFFF));
    QByteArray project = "ID=\"{5A2C9B1E-0000-4B7A-9C3D-1F2E3D4C5B6A}\"\r\n";
    QList<Entry> entries;
    for (const Module& module : modules) {
        const QString streamName = module.streamName.isEmpty() ? module.name : module.streamName;
        const QByteArray cache = QByteArray("\x01\x16\x03\x00", 4) + QByteArray(40, '\x7E');
        dir += dirRecord(0x0019, module.name.toLatin1()) + dirRecord(0x0047, utf16(module.name)) +
               dirRecord(0x001A, streamName.toLatin1()) + dirRecord(0x0032, utf16(streamName)) +
               dirRecord(0x001C, {}) + dirRecord(0x0048, {}) +
               dirRecord(0x0031, u32(quint32(cache.size()))) + dirRecord(0x001E, u32(0)) +
               dirRecord(0x002C, u16(0xFFFF)) + dirRecord(module.procedural ? 0x0021 : 0x0022, {}) +
               dirRecord(0x002B, {});
        if (!module.projectLine.isEmpty())
            project += module.projectLine.toLatin1() + "\r\n";
        const QString path = QStringLiteral("_VBA_PROJECT_CUR/VBA/") + streamName;
        if (std::none_of(entries.begin(), entries.end(),
                         [&](const Entry& entry) { return entry.path == path; }))
            entries.append({path, cache + compressOvba(module.source, module.chunks)});
    }
    dir += dirRecord(0x0010, {});
    project += "Name=\"VBAProject\"\r\nHelpContextID=\"0\"\r\nVersionCompatible32=\"393222000\"\r\n"
               "\r\n[Host Extender Info]\r\n&H00000001={3832D640-CF90-11CF-8E43-00A0C911005A};"
               "VBE;&H00000000\r\n\r\n[Workspace]\r\n";
    for (const Module& module : modules)
        project += module.name.toLatin1() + "=0, 0, 0, 0, C\r\n";
    entries.prepend({QStringLiteral("_VBA_PROJECT_CUR/VBA/_VBA_PROJECT"),
                     QByteArray::fromHex("cc61ffff000000")});
    entries.prepend({QStringLiteral("_VBA_PROJECT_CUR/VBA/dir"), compressOvba(dir)});
    entries.prepend({QStringLiteral("_VBA_PROJECT_CUR/PROJECT"), project});
    return entries;
}

} // namespace fixture
