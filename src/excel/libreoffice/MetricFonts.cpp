#include "MetricFonts.h"

#include <fontconfig/fontconfig.h>
#include <QStringList>

namespace lo {

namespace {

struct Twin {
    const char* family;
    QStringList compatible; // the font itself first, then faces with its metrics
    const char* package;
};

const Twin kTwins[] = {
    {"Arial", {"Arial", "Liberation Sans", "Arimo"}, "fonts-liberation2"},
    {"Times New Roman", {"Times New Roman", "Liberation Serif", "Tinos"}, "fonts-liberation2"},
    {"Courier New", {"Courier New", "Liberation Mono", "Cousine"}, "fonts-liberation2"},
    {"Calibri", {"Calibri", "Carlito"}, "fonts-crosextra-carlito"},
    {"Cambria", {"Cambria", "Caladea"}, "fonts-crosextra-caladea"},
};

// The family of the face fontconfig picks for the name, as LibreOffice asks for it.
QString resolvedFamily(FcConfig* config, const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern)
        return {};
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    QString name;
    FcChar8* value = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
        name = QString::fromUtf8(reinterpret_cast<const char*>(value));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return name;
}

} // namespace

std::vector<FontGap> fontGaps(FcConfig* config) {
    if (!config && !FcInit())
        return {};
    std::vector<FontGap> gaps;
    for (const Twin& twin : kTwins) {
        const QString face = resolvedFamily(config, twin.family);
        if (!twin.compatible.contains(face, Qt::CaseInsensitive))
            gaps.push_back({QString::fromLatin1(twin.family),
                            face.isEmpty() ? QStringLiteral("keine Schrift") : face,
                            QString::fromLatin1(twin.package)});
    }
    return gaps;
}

QString fontGapNotice(const std::vector<FontGap>& gaps) {
    if (gaps.empty())
        return {};
    QStringList fonts;
    QStringList packages;
    for (const FontGap& gap : gaps) {
        fonts << QStringLiteral("%1 (stattdessen %2)").arg(gap.family, gap.face);
        if (!packages.contains(gap.package))
            packages << gap.package;
    }
    return QStringLiteral(
               "Hinweis: Für %1 fehlt eine maßgleiche Schrift. Positionen und Breiten von Shapes "
               "und Steuerelementen können daher abweichen. Abhilfe: Paket %2 installieren.")
        .arg(fonts.join(QStringLiteral(", ")), packages.join(QStringLiteral(", ")));
}

} // namespace lo
