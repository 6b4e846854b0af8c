/*
 * Builds a competition setting's store key, converting its UTF-8 name to GBK.
 */
#include "competitionsettings.h"

#include "gbk.h"

namespace sb {

SettingKey CompetitionSetting::key() const {
    return {keys::competitionSection(), gbk::fromUtf8(name), QByteArray(fallback)};
}

} // namespace sb
