#include "UProject.h"

#include "LngMarkers.h"
#include "PathRules.h"

#include <algorithm>
#include <vector>

TLngProject::TLngProject(const QString &FileName, const QString &ProgramFolder)
    : TLngProject(TReferencePath{ReferenceFolder(ProgramFolder) + PathRules::ExtractFileName(FileName)},
                  FileName)
{
}

TLngProject::TLngProject(const TReferencePath &Reference, const QString &FileName)
    // The translation is read on a thread of its own while this one reads the reference file:
    // on two cores the pair takes about the time of the larger file. When no thread can be had,
    // it is read here after the reference file.
    : TLngProject(Reference, FileName,
                  std::async(std::launch::async | std::launch::deferred,
                             [FileName] { return TLngIniFile(FileName); }))
{
}

TLngProject::TLngProject(const TReferencePath &Reference, const QString &FileName,
                         std::future<TLngIniFile> Translation)
    : FOriginal(Reference.Path),
      FTranslation(Translation.get()),
      FFileName(FileName)
{
    // A translation that is not on disk yet is written as its reference file is.
    if (!FTranslation.FileRead())
        FTranslation.SetEncoding(FOriginal.Encoding());
}

void TLngProject::SelectSheet(const QString &Name)
{
    FSheet = Name;
    FOriginal.LoadSheet(Name);
}

int TLngProject::EntryCount() const
{
    return FOriginal.FEntries.Count();
}

QString TLngProject::GetOriginal(int Index) const
{
    return FOriginal.FEntries.ValueOfKey(Index);
}

QString TLngProject::GetTranslation(int Index) const
{
    return FTranslation.ReadValue(FSheet, FOriginal.FEntries.KeyOf(Index), QString());
}

void TLngProject::SaveSheet(const QStringList &Texts)
{
    if (FSheet.isEmpty())
        return;
    const int count = qMin(EntryCount(), int(Texts.size()));
    // A translation the translator cleared (its entry's text is blank now, while the file holds
    // a translation for it) goes from the file, so that the entry is untranslated again. Empty
    // texts of entries that had none write nothing, and an empty "key=" line stays.
    std::vector<int> cleared;
    for (int i = 0; i < count; ++i)
        if (IsUntranslated(Texts[i]) && !IsUntranslated(GetTranslation(i)))
            cleared.push_back(i);
    const auto written = [&](int i) {
        return !Texts[i].isEmpty()
               && !(IsUntranslated(Texts[i]) && std::binary_search(cleared.begin(), cleared.end(), i));
    };
    // A text the file cannot carry is refused before anything goes into the translation: were
    // it written, it would stay there and fail every later save.
    for (int i = 0; i < count; ++i) {
        if (!written(i))
            continue;
        try {
            FTranslation.CheckValue(FSheet, FOriginal.FEntries.KeyOf(i), Texts[i]);
        } catch (const EFileError &Refusal) {
            throw ERefusedEntry(Refusal, i);
        }
    }
    for (int i : cleared)
        FTranslation.RemoveKey(FSheet, FOriginal.FEntries.KeyOf(i));
    for (int i = 0; i < count; ++i)
        if (written(i))
            FTranslation.WriteValue(FSheet, FOriginal.FEntries.KeyOf(i), Texts[i]);
    FTranslation.SaveFile();
}

QString TLngProject::ReferenceFolder(const QString &ProgramFolder)
{
    return ProgramFolder + QStringLiteral("Translate") + PathRules::Separator;
}

QString TLngProject::NewTranslationPath(const QString &ProgramFolder, const QString &Language,
                                        const QString &Project)
{
    return ProgramFolder + Language + PathRules::Separator + Project + QStringLiteral(".lng");
}
