#include "PathRules.h"

namespace PathRules {

bool IsDelimiter(QChar c)
{
    return c == Separator;
}

static qsizetype lastDelimiter(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsDelimiter(path.at(i)))
            return i;
    return -1;
}

QString ExtractFilePath(const QString &path)
{
    return path.left(lastDelimiter(path) + 1);
}

QString ExtractFileName(const QString &path)
{
    return path.mid(lastDelimiter(path) + 1);
}

QString ProgramFolder(const QString &programFilePath)
{
    return ExtractFilePath(programFilePath);
}

} // namespace PathRules
