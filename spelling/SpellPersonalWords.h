#pragma once

#include <QSet>
#include <QString>

// The translator's own words for one dictionary: a UTF-8 file beside the settings file, one
// word a line, which the window adds to (« Ajouter au dictionnaire ») and velmora-lng reads.
class TSpellPersonalWords
{
public:
    // The words file of dictionary Tag for SettingsFile: the settings path with its ".ini"
    // replaced by ".<Tag>.words" ("velmora.ini" → "velmora.en_US.words").
    static QString FileFor(const QString &SettingsFile, const QString &Tag);

    // Reads FileName; a missing file holds no word. Blank lines and blanks around a word are
    // ignored, as is a UTF-8 mark at the start.
    explicit TSpellPersonalWords(QString FileName);

    const QString &FileName() const { return FFileName; }
    bool Contains(const QString &Word) const { return FWords.contains(Word); }
    qsizetype Count() const { return FWords.size(); }

    // Adds Word at the end of the file (made when missing) and to the list. Throws EFileError
    // naming the file when it cannot be written; the word is then not added.
    void Add(const QString &Word);

private:
    QString FFileName;
    QSet<QString> FWords;
};
