#pragma once

#include "EFileError.h"
#include "ULngIni.h"

#include <QString>
#include <QStringList>

#include <future>

// A reference file named by its own path, for a project that does not look for it beside the
// program (velmora-lng's stats and check).
struct TReferencePath
{
    QString Path;
};

// A text of the current sheet that the translation file cannot carry: the document's refusal,
// with the entry it belongs to. Nothing of the sheet was written.
class ERefusedEntry : public EFileError
{
public:
    ERefusedEntry(const EFileError &Refusal, int Entry) : EFileError(Refusal.message()), Entry(Entry) {}
    int Entry;
};

// A translation file paired with the reference file of the same file name in the "Translate"
// folder beside the program, presented one sheet at a time as numbered entries.
class TLngProject
{
public:
    // ProgramFolder ends with the separator ("/opt/velmora/"). Reads both files, each on a
    // thread of its own; a missing file is an empty document. A new translation file takes the encoding of its reference file.
    TLngProject(const QString &FileName, const QString &ProgramFolder);
    // The same pairing with the reference file given by its path.
    TLngProject(const TReferencePath &Reference, const QString &FileName);

    void SelectSheet(const QString &Name);
    int EntryCount() const;
    QString GetOriginal(int Index) const;
    QString GetTranslation(int Index) const;
    // Writes the non-empty texts under their entries' keys into the current sheet, then
    // rewrites the translation file. A blank text (empty or blanks only) of an entry the file
    // holds a translation for removes that key's lines from the sheet: the translator cleared
    // it. Does nothing before the first SelectSheet or while the current sheet's name is empty.
    // Every text to be written is checked first: one the file cannot carry throws
    // ERefusedEntry, and nothing of the sheet goes into the translation.
    void SaveSheet(const QStringList &Texts);

    // The folder of the reference files beside the program, ending with the separator.
    static QString ReferenceFolder(const QString &ProgramFolder);
    // Where a new translation of Project into Language goes: <program folder>/<language>/
    // <project>.lng, the texts taken as typed (a "/" in them makes sub-folders, an empty
    // language puts the file in the program folder itself).
    static QString NewTranslationPath(const QString &ProgramFolder, const QString &Language,
                                      const QString &Project);

private:
    TLngProject(const TReferencePath &Reference, const QString &FileName,
                std::future<TLngIniFile> Translation);

public:
    TLngIniFile FOriginal;
    TLngIniFile FTranslation;
    QString FSheet;
    QString FFileName;
};
