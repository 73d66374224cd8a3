#include "ProfileSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace lo {

namespace {

QString mainLayer(const QString& program) {
    QFile layer(QDir::cleanPath(
        QFileInfo(program).dir().filePath(QStringLiteral("../share/registry/main.xcd"))));
    if (!layer.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(layer.readAll());
}

QString layerVersion(const QString& layer, const QString& property) {
    const QRegularExpression version(
        QStringLiteral(R"re(oor:name="%1">\s*<value>([0-9.]+)</value>)re").arg(property));
    return version.match(layer).captured(1);
}

} // namespace

QString installedVersion(const QString& program) {
    return layerVersion(mainLayer(program), QStringLiteral("ooSetupVersion"));
}

QString installedRelease(const QString& program) {
    const QString layer = mainLayer(program);
    const QString release = layerVersion(layer, QStringLiteral("ooSetupVersionAboutBox"));
    return release.isEmpty() ? layerVersion(layer, QStringLiteral("ooSetupVersion")) : release;
}

namespace {

// Adds one item to the profile's settings unless they already have the property.
void addSetting(const QString& profileDir, const QByteArray& property, const QByteArray& item) {
    const QString path =
        QDir(profileDir).filePath(QStringLiteral("user/registrymodifications.xcu"));
    QFile settings(path);
    if (!settings.open(QIODevice::ReadOnly))
        return;
    QByteArray text = settings.readAll();
    settings.close();
    const qsizetype end = text.lastIndexOf("</oor:items>");
    if (end < 0 || text.contains("oor:name=\"" + property + "\""))
        return;
    text.insert(end, item + "\n");
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size())
        out.commit();
}

} // namespace

void recordOfficeVersion(const QString& program, const QString& profileDir) {
    const QString version = installedVersion(program);
    if (version.isEmpty())
        return;
    addSetting(profileDir, "ooSetupLastVersion",
               "<item oor:path=\"/org.openoffice.Setup/Product\"><prop "
               "oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>" +
                   version.toLatin1() + "</value></prop></item>");
}

void chooseGermanInterface(const QString& program, const QString& profileDir) {
    // The language pack's messages (libreoffice-l10n-de).
    if (!QFileInfo(QFileInfo(program).dir().filePath(QStringLiteral("resource/de"))).isDir())
        return;
    addSetting(profileDir, "UILocale",
               "<item oor:path=\"/org.openoffice.Office.Linguistic/General\"><prop "
               "oor:name=\"UILocale\" oor:op=\"fuse\"><value>de-DE</value></prop></item>");
}

} // namespace lo
