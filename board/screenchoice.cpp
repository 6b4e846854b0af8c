/*
 * Tries the request, then the remembered name, then the first screen that is not the primary. A
 * request is final: if it matches nothing, the result is -1 with an error listing the screens,
 * whereas a remembered name that is gone is passed over silently.
 */
#include "screenchoice.h"

namespace sb {

ScreenChoice chooseScreen(const QStringList& names, int primary, const QString& requested,
                          const QString& remembered) {
    if (!requested.isEmpty()) {
        bool isNumber = false;
        const int number = requested.toInt(&isNumber);
        // Text that parses as a number is not tried as a name: "2" means index 1.
        const int index = isNumber ? number - 1 : static_cast<int>(names.indexOf(requested));
        if (index >= 0 && index < names.size())
            return {index, {}};
        QStringList known;
        for (int i = 0; i < names.size(); ++i)
            known << QStringLiteral("%1 %2").arg(i + 1).arg(names[i]);
        return {-1, QStringLiteral("There is no screen '%1'. Screens: %2.")
                        .arg(requested, known.join(QStringLiteral(", ")))};
    }
    if (const int last = static_cast<int>(names.indexOf(remembered));
        !remembered.isEmpty() && last >= 0)
        return {last, {}};
    // A laptop with a projector: the board belongs on the projector.
    for (int i = 0; i < names.size(); ++i)
        if (i != primary)
            return {i, {}};
    return {primary, {}};
}

} // namespace sb
