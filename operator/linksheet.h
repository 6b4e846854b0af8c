#pragma once
// The terminals' links on paper: one A4 sheet to cut up and hand to the host and the judges.
#include "operator/terminallinks.h"

namespace sb {

// What the window and the sheet head each link with, in the links' order: a judge's name as
// judgeNames gives it from the headings the judges' links carry, else the link's heading (its
// label without one).
QStringList linkHeadings(const QList<TerminalLink>& links);
// The judges' headings as the links carry them (GBK), judge 1's first.
QList<QByteArray> judgeHeadingsOf(const QList<TerminalLink>& links);
// A line on what the link is for and who may have it.
QString linkPurpose(const TerminalLink& link);
// The address as it is encoded, copied and printed.
QString linkText(const TerminalLink& link);

// Every link as a card with its heading, its QR code and its address, all on one page. The
// file is written whole or not at all; false with *error (when given) on failure.
bool writeLinkSheetPdf(const QList<TerminalLink>& links, const QString& path, QString* error);

} // namespace sb
