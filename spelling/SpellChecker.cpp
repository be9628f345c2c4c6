#include "SpellChecker.h"

TSpellChecker::TSpellChecker(const QString &Tag, const QString &SettingsFile)
    : FDictionary(Tag),
      FPersonal(SettingsFile.isEmpty() ? QString() : TSpellPersonalWords::FileFor(SettingsFile, Tag))
{
}

namespace {

std::u16string_view View(QStringView Text)
{
    return std::u16string_view(Text.utf16(), size_t(Text.size()));
}

} // namespace

bool TSpellChecker::Known(QStringView Word)
{
    const auto cached = FKnown.find(View(Word));
    if (cached != FKnown.end())
        return cached->second;
    const QString word = Word.toString();
    const bool known = FPersonal.Contains(word) || FDictionary.Check(word);
    FKnown.emplace(std::u16string(View(Word)), known);
    return known;
}

QList<SpellWords::TWord> TSpellChecker::Misspelt(QStringView Translation, QStringView Reference)
{
    // Each word is looked up where it stands in the text; a string is made only of a word that
    // is not plain (an accelerator inside) and of the unknown ones. The reference's words are
    // gathered only for a text with an unknown word, which is rare.
    QList<SpellWords::TWord> words;
    FSpans.clear();
    SpellWords::SplitSpans(Translation, FSpans);
    for (const SpellWords::TSpan &span : FSpans) {
        const bool known = span.plain ? Known(Translation.sliced(span.start, span.length))
                                      : Known(SpellWords::WordAt(Translation, span));
        if (!known)
            words.append(SpellWords::TWord{span.start, span.length, SpellWords::WordAt(Translation, span)});
    }
    if (!words.isEmpty() && !Reference.isEmpty())
        SpellWords::RemoveReferenceWords(words, Reference);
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
    FKnown[std::u16string(View(Word))] = true;
}

void TSpellChecker::Ignore(const QString &Word)
{
    FKnown[std::u16string(View(Word))] = true;
}
