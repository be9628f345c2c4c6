#pragma once

#include <QString>
#include <QStringList>

typedef struct str_enchant_dict EnchantDict;

// One of the system's spelling dictionaries, reached through Enchant 2 (which finds the
// Hunspell, Nuspell and Aspell dictionaries installed). Enchant is asked about words only: the
// personal word list is Velmora's own (TSpellPersonalWords), never Enchant's.
class TSpellDictionary
{
public:
    // The tags of the installed dictionaries ("de_DE", "en_GB", "fr"), sorted.
    static QStringList Installed();

    // Opens the dictionary of Tag; IsOpen() tells whether there is one.
    explicit TSpellDictionary(const QString &Tag);
    ~TSpellDictionary();
    TSpellDictionary(const TSpellDictionary &) = delete;
    TSpellDictionary &operator=(const TSpellDictionary &) = delete;

    bool IsOpen() const { return FDict != nullptr; }
    const QString &Tag() const { return FTag; }

    // True when the dictionary knows Word (true too when none is open).
    bool Check(const QString &Word) const;
    // The dictionary's suggestions for Word, best first, at most Max of them.
    QStringList Suggest(const QString &Word, int Max) const;

private:
    QString FTag;
    EnchantDict *FDict = nullptr;
};
