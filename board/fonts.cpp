#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace sb {

void registerFontSubstitutes() {
    const QStringList installed = QFontDatabase::families();
    QStringList cjk;
    for (const char* preferred :
         {"WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Serif CJK SC",
          "Source Han Sans SC", "AR PL UMing CN", "Droid Sans Fallback"}) {
        const QString family = QString::fromLatin1(preferred);
        if (installed.contains(family))
            cjk.append(family);
    }
    // With none of the candidates installed there is nothing to offer, and Qt's own fallback
    // decides.
    if (cjk.isEmpty())
        return;
    for (const char* windowsFace :
         {"宋体", "新宋体", "黑体", "楷体", "仿宋", "微软雅黑", "隶书", "幼圆", "SimSun", "NSimSun",
          "SimHei", "KaiTi", "FangSong", "Microsoft YaHei", "LiSu", "YouYuan"})
        QFont::insertSubstitutions(QString::fromUtf8(windowsFace), cjk);
}

QString mixedTextFamily() {
    // Looked up at the first call and kept for the rest of the run, even when empty; fonts
    // installed later go unnoticed.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* face :
             {"Microsoft YaHei UI", "Microsoft YaHei", "SimHei", "SimSun", "WenQuanYi Zen Hei",
              "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC"}) {
            const QString name = QString::fromLatin1(face);
            if (installed.contains(name))
                return name;
        }
        return QString();
    }();
    return family;
}

} // namespace sb
