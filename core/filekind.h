#pragma once
// What a file that is not a list of contestants is, told by its bytes whatever its name says,
// and what to save the list as: the refusal an organiser reads when they open the wrong file.
#include <QByteArray>
#include <QString>
#include <optional>

namespace sb {

class CompoundFile;

// The refusal for a file of a kind no list is kept in (a PDF, a picture, a Word document, an
// archive, UTF-32 text, a web page saved as .xls); nullopt for bytes that may be a list: text,
// an .xlsx or .ods workbook, or a compound file (see compoundFileRefusal).
std::optional<QString> foreignFileRefusal(const QByteArray& bytes);

// What a compound file that holds no workbook is: a Word document, a PowerPoint one, an
// encrypted Office file (an .xlsx saved with a password), or any other.
QString compoundFileRefusal(const CompoundFile& file);

// A workbook saved with a password to open it: its cells cannot be read.
QString encryptedWorkbookRefusal();

} // namespace sb
