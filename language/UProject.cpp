#include "UProject.h"

#include "PathRules.h"

TLngProject::TLngProject(const QString &FileName, const QString &ProgramFolder)
    : TLngProject(TReferencePath{ProgramFolder + QStringLiteral("Translate") + PathRules::Separator
                                 + PathRules::ExtractFileName(FileName)},
                  FileName)
{
}

TLngProject::TLngProject(const TReferencePath &Reference, const QString &FileName)
    : FOriginal(Reference.Path),
      FTranslation(FileName),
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
    const int count = EntryCount();
    for (int i = 0; i < count && i < Texts.size(); ++i) {
        const QString &text = Texts[i];
        if (!text.isEmpty())
            FTranslation.WriteValue(FSheet, FOriginal.FEntries.KeyOf(i), text);
    }
    FTranslation.SaveFile();
}
