#pragma once
// The terminals' links on paper: one A4 sheet to cut up and hand to the host and the judges.
#include "operator/terminallinks.h"

namespace sb {

// What the window and the sheet call a link: its heading (its label, "评委N", without one)
// and a line on what it is for and who may have it.
QString linkHeading(const TerminalLink& link);
QString linkPurpose(const TerminalLink& link);
// The address as it is encoded, copied and printed.
QString linkText(const TerminalLink& link);

// Every link as a card with its heading, its QR code and its address, all on one page. The
// file is written whole or not at all; false with *error (when given) on failure.
bool writeLinkSheetPdf(const QList<TerminalLink>& links, const QString& path, QString* error);

} // namespace sb
