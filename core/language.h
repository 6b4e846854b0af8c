#pragma once
// The language the program speaks: its own translations, built into its resources from
// translations/*.ts, and Qt's for its dialogs and buttons. The source texts are Simplified
// Chinese, so 简体中文 needs no translation of the program's own.
#include "core/boardtypes.h"

#include <QString>

namespace sb {

// "zh_CN", "zh_TW" or "en": the name of the language's translation files.
QString languageCode(BoardLanguage language);

// The language a locale's name (such as "zh_HK.UTF-8", "en_GB", "C") speaks among the board's
// three; `otherwise` for a locale that is none of them.
BoardLanguage languageOfLocale(const QString& localeName, BoardLanguage otherwise);

// What a new board's greeting offers first, from the system's locale: zh_TW and zh_HK
// 繁體中文, en_* English, anything else (C and POSIX too) 简体中文.
BoardLanguage proposedLanguage(const QString& localeName);

// The language of the messages' environment (LC_ALL, LC_MESSAGES, LANG, in POSIX's order;
// without any, the system's locale, which is how Windows says it): Chinese under zh_*,
// English otherwise, as the command line always was.
BoardLanguage commandLineLanguage();

// Installs the language's translators into the application in place of the earlier call's,
// so that QCoreApplication sends every widget a LanguageChange. False when the program's own
// translation is not in its resources; Qt's own, when missing, leave Qt's English.
bool loadLanguage(BoardLanguage language);

// A text of the program's translations (marked with QT_TRANSLATE_NOOP) in a language, without
// installing it: for the command line, read before any application exists, and the export
// files, which follow the settings file's language.
QString translateIn(BoardLanguage language, const char* context, const char* sourceText);

// The language loadLanguage() last installed (简体中文 before any call).
BoardLanguage currentLanguage();

} // namespace sb
