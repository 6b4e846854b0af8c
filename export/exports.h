#pragma once
// The evening's results and record as files to keep, print or open in a spreadsheet. Each file
// is written whole or not at all: a failed write leaves whatever was there before.
#include "contest/change.h"
#include "contest/results.h"
#include "core/language.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace sb {

// The language the exports tell their failures in: the installed one (the board's, as their
// headings) unless this says another. The command line says its own, which follows LANG.
void tellExportFailuresIn(std::optional<BoardLanguage> language);

// The results sheet, UTF-8 with a BOM (spreadsheets then read the Chinese right), comma
// separated, CRLF line ends, one row per contestant per round under one header row:
//
//   轮次,序号,姓名,单位,评委1,…,评委N,观众支持,得分,名次
//
// N is the largest judge count of the rounds; a round with fewer judges leaves its last mark
// cells empty. Rounds can have different judges, so each mark cell names its judge before the
// mark: "甲：9.5". A dropped mark says so: "甲：9.5（去掉最高分）", "乙：7（去掉最低分）".
// A judge without a heading gets just the mark; a judge without a mark, just "甲：".
bool writeResultsCsv(const QList<RoundResult>& rounds, const QString& path, QString* error);

// The scoring sheets' breakdown (`--scoresheets`), as the results CSV is written, one row a
// criterion of each judge's mark:
//
//   轮次,序号,姓名,评委,评分项,分数,评委总分
//
// A mark given whole (a UDP judge's total) has one row with no criterion; contestants without
// marks have none.
bool writeScoresheetsCsv(const QList<RoundResult>& rounds, const QString& path, QString* error);

// The printable results: A4, one page per round with its title, its date (closing time, or in
// progress), the judges and the table sorted by rank (unranked contestants last, by number).
// Dropped marks are struck out in red and flagged ↑ (highest) or ↓ (lowest). After each
// round's page, a page of its judges' report (judgesexport.h), and for a round marked on a
// scoring sheet its breakdown: each judge's values by criterion, contestant by contestant.
bool writeResultsPdf(const QList<RoundResult>& rounds, const QString& path, QString* error);

// The results as an Excel workbook: one sheet a round ("第1轮", …) with the CSV's columns, the
// judges' headings in the heading row, and a sheet of every change ("历史记录", oldest first,
// with the history CSV's columns). Numbers are numbers; a dropped mark is struck out, with a
// note saying which; a round not computed says "未计算" as the CSV does. The heading rows stay
// in view (frozen). A number is stored as the shortest text that reads back as it (9.2, not
// 9.199999999999999). A text longer than a cell holds (32,767 characters) is cut and ends
// "…（已截断，全文见 CSV）"; a character XML cannot hold shows as U+FFFD. Each is said in
// *notes (when given), which a written workbook does not otherwise show.
bool writeResultsXlsx(const QList<RoundResult>& rounds, const QList<RecordedChange>& changes,
                      const QString& path, QString* error, QStringList* notes = nullptr);

// The record as a sheet, UTF-8 with a BOM, newest row wherever the list has it:
//
//   编号,时间(UTC),轮次,来源,类别,选手,评委,命令,撤销,影响
//
// The time is ISO 8601 in UTC with milliseconds, the kind the record's own word (mark, vote,
// …), an empty contestant and undone change for none, and the effect as effectText.
bool writeHistoryCsv(const QList<RecordedChange>& changes, const QString& path, QString* error);

// "[表头参数]显示数值2OOXX3: 9 → 9.5; …", an absent value as "—". The section is part of the
// key: the same name is in more than one section.
QString effectText(const QList<KeyEffect>& effects);

} // namespace sb
