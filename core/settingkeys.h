#pragma once
// Every key of the settings file with its section and default, in one place.
#include <QByteArray>

namespace sb {

struct SettingKey {
    QByteArray section;
    QByteArray name;
    QByteArray fallback; // the value in effect when the file, section or key is missing
};

namespace keys {

const QByteArray& competitionSection(); // 表头参数
const QByteArray& styleSection();       // 参数
const QByteArray& cellSection();        // 单元格参数

// key word + number: 文字内容11
QByteArray numbered(QByteArrayView word, int n);
// key word + row + "OOXX" + column: 显示数值2OOXX13
QByteArray cellKey(QByteArrayView word, int r, int c);
// (r - 1) * 20 + c: 1 for row 1 column 1, 400 for row 20 column 20
int cellNumber(int r, int c);

// Section 表头参数. The competition settings are rows of competitionsettings.h; these name
// them for code that reads or writes one directly.
SettingKey maxMark();
SettingKey teamCount();
SettingKey judgeCount();
SettingKey supportWeight();
SettingKey showScore();
SettingKey showRank();
SettingKey dropHighest();
SettingKey dropLowest();
SettingKey showSupport();
SettingKey supportCounts();
SettingKey showUnit();
SettingKey showAverage();
SettingKey droppedLowest(int r);
SettingKey droppedHighest(int r);
SettingKey cellValue(int r, int c);

// Section 参数, style #n.
SettingKey styleFace(int n);
SettingKey styleSize(int n);
SettingKey styleColour(int n);
SettingKey styleStrikeout(int n);
SettingKey styleBold(int n);
SettingKey styleUnderline(int n);
SettingKey styleItalic(int n);
SettingKey styleText(int n);

// Section 单元格参数.
SettingKey cellBackground(int r, int c);
SettingKey cellAlignment(int k);
SettingKey cellFace(int k);
SettingKey cellSize(int k);
SettingKey cellColour(int k);
SettingKey cellBold(int k);
SettingKey cellItalic(int k);
SettingKey cellUnderline(int k);
SettingKey cellStrikeout(int k);

// Section scoreboard: this board's own settings, rows of boardsettings.h; these name them for
// code that reads or writes one directly.
SettingKey boardScreen();  // the name of the screen the board was last put on
SettingKey voteInterval(); // ms an audience device waits between votes, 0 for no limit
SettingKey audienceQr();   // 1 while the audience's QR code shows in the board's corner
// Where the contest stands, so that a board started again resumes it.
SettingKey currentContestant(); // the contestant being scored
SettingKey markingClosed();     // 1 once the host computed for the current contestant
SettingKey shownScores();       // the scores last computed, by contestant, comma-separated
SettingKey boardDrops();        // the marks the board dropped at the last compute, by contestant
SettingKey deductions();        // the round's points taken off, contest/deductions.h
SettingKey criteriaSheet();     // the scoring sheet, empty for none
// A judge's values on the sheet for the mark in a cell, comma-separated: criteria2OOXX3.
SettingKey criterionMarks(int r, int c);

} // namespace keys
} // namespace sb
