#pragma once

#include <QString>

// A number as a French text writes it, its digits grouped by three ("555 731", "2 210 536").
QString FrenchNumber(qint64 Number);
