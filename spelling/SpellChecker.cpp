#include "SpellChecker.h"

TSpellChecker::TSpellChecker(const QString &Tag, const QString &SettingsFile)
    : FDictionary(Tag),
      FPersonal(SettingsFile.isEmpty() ? QString() : TSpellPersonalWords::FileFor(SettingsFile, Tag))
{
}

bool TSpellChecker::Known(const QString &Word)
{
    const auto cached = FKnown.constFind(Word);
    if (cached != FKnown.cend())
        return *cached;
    const bool known = FPersonal.Contains(Word) || FDictionary.Check(Word);
    FKnown.insert(Word, known);
    return known;
}

QList<SpellWords::TWord> TSpellChecker::Misspelt(QStringView Translation, QStringView Reference)
{
    QList<SpellWords::TWord> words = SpellWords::ToCheck(Translation, Reference);
    words.removeIf([this](const SpellWords::TWord &w) { return Known(w.word); });
    return words;
}

bool TSpellChecker::HasMisspelt(QStringView Translation, QStringView Reference)
{
    return !Misspelt(Translation, Reference).isEmpty();
}

QStringList TSpellChecker::Suggestions(const QString &Word) const
{
    return FDictionary.Suggest(Word, MaxSuggestions);
}

void TSpellChecker::AddToPersonal(const QString &Word)
{
    if (!FPersonal.FileName().isEmpty())
        FPersonal.Add(Word);
    FKnown.insert(Word, true);
}

void TSpellChecker::Ignore(const QString &Word)
{
    FKnown.insert(Word, true);
}
