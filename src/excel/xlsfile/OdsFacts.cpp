#include "OdsFacts.h"

#include "ByteReader.h"
#include "ZipPackage.h"

#include <QXmlStreamReader>

namespace xlsfile {

namespace {

// The start elements of a part: their local name and the value of one attribute, in order; the
// text of the first element when asked.
struct Element {
    QString name;
    QString attribute;
};

std::vector<Element> elementsOf(ZipPackage& package, const QString& part,
                                QStringView attribute, QString* text = nullptr) {
    std::vector<Element> elements;
    const std::optional<QByteArray> bytes = package.readPart(part);
    if (!bytes)
        throw FormatError{QStringLiteral("der Teil „%1“ fehlt").arg(part)};
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        QString value;
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            if (a.name() == attribute)
                value = a.value().toString();
        }
        elements.push_back({xml.name().toString(), value});
        if (text && elements.size() == 1)
            *text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    if (xml.hasError())
        throw FormatError{QStringLiteral("„%1“ ist kein gültiges XML (Zeile %2: %3)")
                              .arg(part)
                              .arg(xml.lineNumber())
                              .arg(xml.errorString())};
    return elements;
}

int moduleType(const QString& basicType) {
    if (basicType == QLatin1String("class"))
        return 2;
    if (basicType == QLatin1String("form"))
        return 3;
    if (basicType == QLatin1String("document"))
        return 100;
    return 1;
}

QString vbaSource(const QString& basic) {
    QStringList lines = basic.split(QLatin1Char('\n'));
    while (!lines.isEmpty() &&
           (lines.first().startsWith(QLatin1String("Rem Attribute VBA_ModuleType=")) ||
            lines.first().trimmed() == QLatin1String("Option VBASupport 1")))
        lines.removeFirst();
    return lines.join(QStringLiteral("\r\n"));
}

// A library's or module's name as a part name: nothing that leaves its folder.
bool plainName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String("..") &&
           name != QLatin1String(".");
}

} // namespace

XlsFacts readOdsFacts(ZipPackage& package) {
    XlsFacts facts;
    const QString libraries = QStringLiteral("Basic/script-lc.xml");
    if (!package.hasPart(libraries))
        return facts;
    for (const Element& library : elementsOf(package, libraries, u"name")) {
        if (library.name != QLatin1String("library") || !plainName(library.attribute))
            continue;
        const QString folder = QStringLiteral("Basic/%1/").arg(library.attribute);
        if (!package.hasPart(folder + QStringLiteral("script-lb.xml")))
            continue;
        for (const Element& module :
             elementsOf(package, folder + QStringLiteral("script-lb.xml"), u"name")) {
            if (module.name != QLatin1String("element") || !plainName(module.attribute))
                continue;
            QString text;
            const std::vector<Element> parts =
                elementsOf(package, folder + module.attribute + QStringLiteral(".xml"),
                           u"moduleType", &text);
            facts.modules.append(
                {module.attribute, moduleType(parts.front().attribute), vbaSource(text)});
        }
    }
    facts.hasVbaProject = !facts.modules.isEmpty();
    return facts;
}

} // namespace xlsfile
