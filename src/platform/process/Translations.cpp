/*
 * Uses one program translator and one Qt translator, both static and reused across calls. install
 * removes both first, so each call replaces the earlier language. For each requested language it
 * reduces the code to its base. It stops with an empty result at "en" or "c", and otherwise loads
 * vellum_<base>.qm from the first folder that has it. Only then is qtbase_<base> tried from Qt's
 * path; if that is missing, the base is still returned.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace
{

const QString ProgramName = QStringLiteral("vellum");

QTranslator& programTranslator()
{
    static QTranslator translator;
    return translator;
}

QTranslator& qtTranslator()
{
    static QTranslator translator;
    return translator;
}

// "de-DE" and "de_DE" name the same language; the files name it "de".
QString baseLanguage(const QString& language)
{
    // Both separators are cut and the rest lowered: "de-DE" and "de_DE" give "de", "zh-Hant-TW"
    // gives "zh".
    return language.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

} // namespace

QStringList Translations::folders()
{
    return {QDir::cleanPath(QCoreApplication::applicationDirPath() +
                            QStringLiteral("/../share/vellum/translations")),
            QStringLiteral(VELLUM_BUILD_TRANSLATIONS_DIRECTORY)};
}

QString Translations::install(const QStringList& languages)
{
    QCoreApplication::removeTranslator(&programTranslator());
    QCoreApplication::removeTranslator(&qtTranslator());
    for (const QString& language : languages) {
        const QString base = baseLanguage(language);
        // A base of "c" is treated like English, and later languages in the list are never tried.
        if (base == u"en" || base == u"c")
            return QString();
        for (const QString& folder : folders()) {
            const QString file =
                folder + QLatin1Char('/') + ProgramName + QLatin1Char('_') + base + QStringLiteral(".qm");
            // A missing or unloadable file moves on to the next folder, then the next language.
            if (!QFileInfo::exists(file) || !programTranslator().load(file))
                continue;
            QCoreApplication::installTranslator(&programTranslator());
            if (qtTranslator().load(QStringLiteral("qtbase_") + base,
                                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                QCoreApplication::installTranslator(&qtTranslator());
            return base;
        }
    }
    return QString();
}
