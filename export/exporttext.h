#pragma once
// What the results sheets share: contest texts as cells show them, and how a failed write is
// reported.
#include <QByteArrayView>
#include <QString>

namespace sb::exporttext {

QString shown(QByteArrayView bytes);
// Sets *error (when given) and returns false.
bool failed(QString* error, const QString& why);
QString cannotWrite(const QString& path, const QString& why);

} // namespace sb::exporttext
