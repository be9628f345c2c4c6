/*
 * Keeps a per-dictionary list of the translator's own words: FileFor names the file, the
 * constructor loads it into a set, and Add appends to it. Add writes the file first and updates
 * the set only once the write has succeeded, so the set holds only words saved to the file.
 * Contains answers from the set alone, so lines that others add to the file after loading are not
 * seen.
 */
#include "SpellPersonalWords.h"

#include "EFileError.h"

#include <QFile>

QString TSpellPersonalWords::FileFor(const QString &SettingsFile, const QString &Tag)
{
    QString base = SettingsFile;
    // Only a final ".ini", in any letter case, is replaced. Any other path just gets the suffix:
    // "a.conf" becomes "a.conf.en_US.words".
    if (base.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        base.chop(4);
    return base + u'.' + Tag + QStringLiteral(".words");
}

TSpellPersonalWords::TSpellPersonalWords(QString FileName) : FFileName(std::move(FileName))
{
    QFile file(FFileName);
    // No file name, or a file that cannot be opened, leaves the list empty without an error.
    if (FFileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // trimmed() also removes a trailing '\r', so files with CRLF line ends load the same way.
    // Repeated words collapse in the set.
    for (const QByteArray &line : bytes.split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty())
            FWords.insert(word);
    }
}

void TSpellPersonalWords::Add(const QString &Word)
{
    const QString word = Word.trimmed();
    // A word already known is not written again.
    if (word.isEmpty() || FWords.contains(word))
        return;
    QFile file(FFileName);
    // A file whose last line lacks its break gets one first, so that the word stands alone.
    bool needsBreak = false;
    if (file.open(QIODevice::ReadOnly)) {
        // Reads only the last byte, to learn whether the file ends with a line break.
        if (file.size() > 0 && file.seek(file.size() - 1)) {
            char last = '\n';
            needsBreak = file.getChar(&last) && last != '\n';
        }
        file.close();
    }
    // Example: if the file ends with "foo" and no break, adding "bar" writes "\nbar\n".
    QByteArray line = (needsBreak ? QByteArray("\n") : QByteArray()) + word.toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size()
        || !file.flush()) {
        throw EFileError(QStringLiteral("Cannot add \"%1\" to the personal word list \"%2\". %3")
                             .arg(word, FFileName, file.errorString()));
    }
    file.close();
    // Closing can fail after a successful flush, and this is still reported as a failed add.
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot add \"%1\" to the personal word list \"%2\". %3")
                             .arg(word, FFileName, file.errorString()));
    // Reached only after every write step has succeeded.
    FWords.insert(word);
}
