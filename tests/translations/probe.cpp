// The translations check's probe: its texts are those of unfinished.ts and one more.
#include <QCoreApplication>

QString probeTexts() {
    return QCoreApplication::translate("Probe", "已译") + QCoreApplication::translate("Probe", "未译") +
           QCoreApplication::translate("Probe", "新的文字");
}
