#pragma once

#include "LngBuffer.h"
#include "LngFold.h"

#include <QString>

#include <memory>
#include <vector>

// An entry of a sheet other than the edited one that filling identical texts writes: its sheet
// (an index into the sheet names), its number in the sheet, its key and reference text, and the
// text it gets.
struct TLngFillEntry
{
    int Sheet;
    int Entry;   // its number in the sheet
    QString Key;
    QString Reference;
    QString Text;
};

// The entries a fill writes into other sheets, held compactly for a fill of half a million:
// per sheet, each entry's number, its key as the reference file's bytes (the file stays in
// memory with the project) and the number of its text; each distinct reference text and the
// text it gets once. Read one TLngFillEntry at a time, or a sheet at a time to write them.
class TLngFillEntries
{
public:
    struct TFill
    {
        const char *Key;   // bytes of the reference file; null: KeyLength is a place in keys
        quint32 KeyLength;
        qint32 Entry;
        qint32 Text;       // a place in the texts
        qint32 Line;       // the translation's line that it reads when planned (TValueWrite)
    };
    struct TSheet
    {
        int Sheet;
        LngFold::TRule Rule;   // of the key bytes
        std::vector<TFill> Fills;
    };
    struct TText
    {
        QString Reference;
        QString Text;
    };

    // A new sheet's entries follow; Bytes is the buffer its keys point into.
    void StartSheet(int Sheet, LngFold::TRule Rule, const std::shared_ptr<const TLngBuffer> &Bytes);
    // One more entry of that sheet; Text a number given by AddText, Line as TFill's.
    void Add(int Entry, const LngFold::TKey &Key, qint32 Text, qint32 Line);
    qint32 AddText(const QString &Reference, const QString &Text);

    qsizetype size() const { return FCount; }
    bool isEmpty() const { return FCount == 0; }
    const std::vector<TSheet> &Sheets() const { return FSheets; }
    const TText &TextAt(qint32 Text) const { return FTexts[size_t(Text)]; }
    LngFold::TKey KeyOf(const TSheet &Sheet, const TFill &Fill) const;
    TLngFillEntry EntryOf(const TSheet &Sheet, const TFill &Fill) const;

    // The entries one at a time, in the order they were added.
    class const_iterator
    {
    public:
        const_iterator(const TLngFillEntries *List, size_t Sheet, size_t Fill)
            : FList(List), FSheet(Sheet), FFill(Fill) {}
        TLngFillEntry operator*() const
        {
            const TSheet &sheet = FList->FSheets[FSheet];
            return FList->EntryOf(sheet, sheet.Fills[FFill]);
        }
        const_iterator &operator++()
        {
            if (++FFill == FList->FSheets[FSheet].Fills.size()) {
                FFill = 0;
                ++FSheet;
                FList->skipEmpty(FSheet);
            }
            return *this;
        }
        bool operator==(const const_iterator &) const = default;

    private:
        const TLngFillEntries *FList;
        size_t FSheet;
        size_t FFill;
    };
    const_iterator begin() const;
    const_iterator end() const { return {this, FSheets.size(), 0}; }

private:
    void skipEmpty(size_t &Sheet) const;

    std::vector<TSheet> FSheets;
    std::vector<TText> FTexts;
    std::vector<QString> FKeyTexts;   // keys given as text
    std::vector<std::shared_ptr<const TLngBuffer>> FBuffers;   // what the key bytes point into
    qsizetype FCount = 0;
};
