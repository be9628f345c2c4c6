/*
 * Formats numbers through one French (France) locale, built on first use.
 */
#include "FrenchNumber.h"

#include <QLocale>

QString FrenchNumber(qint64 Number)
{
    static const QLocale French(QLocale::French, QLocale::France);
    return French.toString(Number);
}
