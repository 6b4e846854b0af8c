#include "newboard.h"

#include "board/styles.h"
#include "core/boardsettings.h"
#include "core/competitionsettings.h"
#include "core/convert.h"
#include "core/language.h"

#include <QLocale>

namespace sb {

std::vector<std::pair<SettingKey, QByteArray>> newBoardValues() {
    return newBoardValues(QLocale::system().name());
}

std::vector<std::pair<SettingKey, QByteArray>> newBoardValues(const QString& localeName) {
    std::vector<std::pair<SettingKey, QByteArray>> values = newBoardLook();
    for (auto& value : newBoardCompetitionSettings())
        values.push_back(std::move(value));
    // The system's language, which the greeting offers first; 简体中文 is the file's own
    // default, and a new board's file stays as it always was.
    const BoardLanguage language = proposedLanguage(localeName);
    if (language != BoardLanguage::SimplifiedChinese)
        values.push_back({boardSetting(BoardSettingName::Language).settingKey(),
                          convert::intText(static_cast<int32_t>(language))});
    return values;
}

} // namespace sb
