#include "competitionsettings.h"

#include "gbk.h"

namespace sb {

SettingKey CompetitionSetting::key() const {
    return {keys::competitionSection(), gbk::fromUtf8(name), QByteArray(fallback)};
}

std::vector<std::pair<SettingKey, QByteArray>> newBoardCompetitionSettings() {
    std::vector<std::pair<SettingKey, QByteArray>> values;
    for (const CompetitionSetting& row : kCompetitionSettings)
        if (row.newBoard)
            values.emplace_back(row.key(), QByteArray(row.newBoard));
    return values;
}

} // namespace sb
