#include "newboard.h"

#include "board/styles.h"
#include "core/competitionsettings.h"

namespace sb {

std::vector<std::pair<SettingKey, QByteArray>> newBoardValues() {
    std::vector<std::pair<SettingKey, QByteArray>> values = newBoardLook();
    for (auto& value : newBoardCompetitionSettings())
        values.push_back(std::move(value));
    return values;
}

} // namespace sb
