/*
 * Maps a language file's name to a Qt locale and installs Qt's base translation for it. A single
 * translator at a time is kept in a function-local static, and each install removes the one
 * before. A failed install leaves none installed, so Qt shows its English texts.
 */
#include "lang/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <array>
#include <memory>
#include <utility>

namespace lang {

namespace {

// Language files are named after their language in that language.
constexpr std::array<std::pair<const char16_t*, const char*>, 12> Locales{{
    {u"Italiano", "it"},
    {u"Deutsch", "de"},
    {u"Français", "fr"},
    {u"Francais", "fr"},
    {u"Español", "es"},
    {u"Espanol", "es"},
    {u"Português", "pt_BR"},
    {u"Nederlands", "nl"},
    {u"Polski", "pl"},
    {u"Čeština", "cs"},
    {u"Русский", "ru"},
    {u"中文", "zh_CN"},
}};

std::unique_ptr<QTranslator>& Installed() {
    // The static owns the translator, because QCoreApplication only keeps a pointer to it and
    // needs it alive while installed.
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

QString Qt_Locale_Of(const QString& language_name) {
    const QString name = language_name.trimmed();
    for (const auto& [language, locale] : Locales)
        if (name.compare(QString::fromUtf16(language), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(locale);
    return {};
}

bool Install_Qt_Translation(const QString& language_name) {
    std::unique_ptr<QTranslator>& installed = Installed();
    // Removed before the name is checked, so switching to English or to an unknown name brings
    // back Qt's English texts.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString locale = Qt_Locale_Of(language_name);
    if (locale.isEmpty())
        return false;
    auto translator = std::make_unique<QTranslator>();
    // "Deutsch" loads qtbase_de from Qt's translations folder; if loading fails, the new
    // translator is destroyed on return.
    if (!translator->load(QStringLiteral("qtbase_") + locale,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // Ownership moves into the static only after installing, so the installed translator always
    // stays alive.
    installed = std::move(translator);
    return true;
}

} // namespace lang
