#pragma once
// QR codes of the terminals' links, for the operator's window, the printed sheet and the
// board's corner.
#include <QImage>
#include <QString>

namespace sb {

// The text (UTF-8) as a QR code at error level M in the smallest version that holds it:
// black modules on white inside a quiet zone of four modules, each module scale × scale
// pixels. A null image when there is nothing to encode, the text is too long for any
// version, or scale is below 1.
QImage qrCodeImage(const QString& text, int scale = 1);

} // namespace sb
