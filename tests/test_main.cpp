// Every test runs headless, whatever the environment says.
#include "board/fonts.h"
#include "core/xlssheet.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The tests read .xls lists through this program, as the board does through its own.
    if (const std::optional<int> code = sb::runAsXlsReader(argc, argv))
        return *code;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sb::registerFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
