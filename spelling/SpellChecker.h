#pragma once

#include "SpellDictionary.h"
#include "SpellPersonalWords.h"
#include "SpellWords.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

// The spelling of translations in one language: the system's dictionary for its tag, the
// translator's personal word list beside the settings file, and the words ignored for the
// session. Each distinct word is looked up in the dictionary once; the answers are kept, so the
// memory grows with the distinct words, not with the texts checked.
class TSpellChecker
{
public:
    // At most this many suggestions for a word.
    static constexpr int MaxSuggestions = 7;

    // Tag names an installed dictionary (see SpellLanguages); an empty SettingsFile means no
    // personal word list.
    TSpellChecker(const QString &Tag, const QString &SettingsFile);

    bool IsOpen() const { return FDictionary.IsOpen(); }
    const QString &Tag() const { return FDictionary.Tag(); }
    const TSpellPersonalWords &PersonalWords() const { return FPersonal; }

    // True when Word is spelt right: the dictionary, the personal list or the session knows it.
    bool Known(QStringView Word);
    // The words of Translation not known (see SpellWords for the words never looked up: markers,
    // numbers, addresses, the reference's words), in text order.
    QList<SpellWords::TWord> Misspelt(QStringView Translation, QStringView Reference);
    // Whether Misspelt would find any word.
    bool HasMisspelt(QStringView Translation, QStringView Reference);
    // The dictionary's suggestions for Word, at most MaxSuggestions.
    QStringList Suggestions(const QString &Word) const;

    // « Ajouter au dictionnaire »: Word goes into the personal list (its file at once). Throws
    // EFileError when the file cannot be written; the word then stays unknown.
    void AddToPersonal(const QString &Word);
    // « Ignorer »: Word counts as known as long as this checker lives.
    void Ignore(const QString &Word);

    // How many distinct words have been looked up.
    qsizetype DistinctWords() const { return qsizetype(FKnown.size()); }

private:
    TSpellDictionary FDictionary;
    TSpellPersonalWords FPersonal;
    // The answers by word, found by a view of the text (no string made for a word seen before).
    struct THash
    {
        using is_transparent = void;
        size_t operator()(std::u16string_view Word) const { return std::hash<std::u16string_view>()(Word); }
    };
    std::unordered_map<std::u16string, bool, THash, std::equal_to<>> FKnown;
    std::vector<SpellWords::TSpan> FSpans;
};
