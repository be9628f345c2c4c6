#include "UInfo.h"

bool EditProjectInfo(QString &, QString &, QString &, const QString &, QWidget *)
{
    return false;
}
