#include "language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace sb {

namespace {

struct Installed {
    std::unique_ptr<QTranslator> program;
    std::unique_ptr<QTranslator> qt;
    BoardLanguage language = BoardLanguage::SimplifiedChinese;
};

Installed& installed() {
    static Installed state;
    return state;
}

// Qt's own translations: beside the program in the Windows zip, Qt's folder elsewhere.
std::unique_ptr<QTranslator> qtTranslator(const QString& code) {
    auto translator = std::make_unique<QTranslator>();
    const QString name = QStringLiteral("qtbase_") + code;
    const QString besideProgram =
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    if (translator->load(name, besideProgram) ||
        translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return translator;
    return nullptr;
}

void replace(std::unique_ptr<QTranslator>& slot, std::unique_ptr<QTranslator> next) {
    if (slot)
        QCoreApplication::removeTranslator(slot.get());
    slot = std::move(next);
    if (slot)
        QCoreApplication::installTranslator(slot.get());
}

} // namespace

QString languageCode(BoardLanguage language) {
    switch (language) {
    case BoardLanguage::TraditionalChinese:
        return QStringLiteral("zh_TW");
    case BoardLanguage::English:
        return QStringLiteral("en");
    case BoardLanguage::SimplifiedChinese:
        break;
    }
    return QStringLiteral("zh_CN");
}

BoardLanguage languageOfLocale(const QString& localeName, BoardLanguage otherwise) {
    // language[_territory][.codeset][@modifier]; Windows' and browsers' names use '-'.
    QString name = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString language = name.section(QLatin1Char('_'), 0, 0).toLower();
    const QString territory = name.section(QLatin1Char('_'), 1).toUpper();
    if (language == QLatin1String("zh")) {
        const bool traditional =
            territory == QLatin1String("TW") || territory == QLatin1String("HK") ||
            territory == QLatin1String("MO") || territory == QLatin1String("HANT") ||
            territory.startsWith(QLatin1String("HANT_"));
        return traditional ? BoardLanguage::TraditionalChinese : BoardLanguage::SimplifiedChinese;
    }
    if (language == QLatin1String("en"))
        return BoardLanguage::English;
    return otherwise;
}

BoardLanguage proposedLanguage(const QString& localeName) {
    return languageOfLocale(localeName, BoardLanguage::SimplifiedChinese);
}

BoardLanguage commandLineLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return languageOfLocale(value, BoardLanguage::English);
    }
    // Windows sets none of them: its user's locale says. Under POSIX with none set, "C".
    return languageOfLocale(QLocale::system().name(), BoardLanguage::English);
}

bool loadLanguage(BoardLanguage language) {
    Installed& state = installed();
    const QString code = languageCode(language);
    std::unique_ptr<QTranslator> program;
    bool found = true;
    if (language != BoardLanguage::SimplifiedChinese) {
        program = std::make_unique<QTranslator>();
        if (!program->load(QStringLiteral(":/i18n/scoreboard_") + code + QStringLiteral(".qm"))) {
            program.reset();
            found = false;
        }
    }
    replace(state.program, std::move(program));
    // 简体中文 keeps Qt's dialogs as the board always showed them. Qt's zh_CN catalog names
    // font styles "粗体 (Bold)", under which the font chooser no longer clears bold when a
    // regular style is picked after the bold one.
    replace(state.qt, language == BoardLanguage::SimplifiedChinese ? nullptr : qtTranslator(code));
    state.language = language;
    return found;
}

QString translateIn(BoardLanguage language, const char* context, const char* sourceText) {
    const QString source = QString::fromUtf8(sourceText);
    if (language == BoardLanguage::SimplifiedChinese)
        return source;
    // Loaded once each; the resources are there before main() runs.
    static std::unique_ptr<QTranslator> loaded[3];
    static bool tried[3] = {};
    const auto index = static_cast<size_t>(language);
    if (index >= 3)
        return source;
    if (!tried[index]) {
        tried[index] = true;
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral(":/i18n/scoreboard_") + languageCode(language) +
                             QStringLiteral(".qm")))
            loaded[index] = std::move(translator);
    }
    if (!loaded[index])
        return source;
    const QString translated = loaded[index]->translate(context, sourceText);
    return translated.isEmpty() ? source : translated;
}

BoardLanguage currentLanguage() {
    return installed().language;
}

} // namespace sb
