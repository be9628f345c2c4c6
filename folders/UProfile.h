#pragma once

#include <QString>

// A profile (INI) file such as the settings file beside the program: reads one value and
// writes one key, keeping every other line of the file byte for byte. Not QSettings, whose
// escaping and rewriting rules differ.
//
// Its reading rules are those of the system's profile files, not those of language files
// (language/LngLines): a header is "[" up to the first "]", and text after that "]" is
// ignored ("[projet] ; x" is the header of "projet"); of several matching sections or keys the
// first counts (a language file's document finds the last); names compare as Unicode text
// without regard to case; the file is UTF-8, a mark at its start skipped. Trimming (TextTrim)
// and the line breaks (CR LF, CR, LF) are the same as a language file's.
class TProfileFile
{
public:
    explicit TProfileFile(QString fileName);

    const QString &FileName() const { return FFileName; }

    // The value of Key in Section, at most 2047 characters; Default when the file, the
    // section or the key is missing. Names match without regard to letter case.
    QString ReadString(const QString &Section, const QString &Key, const QString &Default) const;

    // Sets Key in Section on disk at once (atomically), creating the file or the section
    // when missing. Throws EFileError "Unable to write to <full path>" when it cannot.
    void WriteString(const QString &Section, const QString &Key, const QString &Value);

private:
    QString FFileName;
};

// The settings file of a program file: its extension replaced by ".ini", or ".ini" added.
QString SettingsFileFor(const QString &programFilePath);
