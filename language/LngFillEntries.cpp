/*
 * Collects the entries to fill, grouped by sheet. Each key is kept either as a pointer into a
 * retained byte buffer or as an index into FKeyTexts, and each text pair is kept as an index into
 * FTexts. StartSheet must come before Add, because Add writes into the last sheet started, and
 * iteration skips sheets that have no fills.
 */
#include "LngFillEntries.h"

void TLngFillEntries::StartSheet(int Sheet, LngFold::TRule Rule,
                                 const std::shared_ptr<const TLngBuffer> &Bytes)
{
    // A sheet that was started but given no fills is dropped when the next sheet starts. The last
    // sheet can still be empty, which is why begin skips empty sheets.
    if (!FSheets.empty() && FSheets.back().Fills.empty())
        FSheets.pop_back();
    // Holding a reference to the buffer keeps alive the bytes that byte keys point into;
    // consecutive sheets that share a buffer store it only once.
    if (Bytes && (FBuffers.empty() || FBuffers.back() != Bytes))
        FBuffers.push_back(Bytes);
    FSheets.push_back({Sheet, Rule, {}});
}

void TLngFillEntries::Add(int Entry, const LngFold::TKey &Key, qint32 Text, qint32 Line)
{
    TSheet &sheet = FSheets.back();
    // A key held as text, or folded under a rule other than the sheet's, is copied as text. In
    // that case KeyLength holds its index in FKeyTexts rather than a length.
    if (Key.name.isText || Key.rule != sheet.Rule) {
        FKeyTexts.push_back(Key.Text());
        sheet.Fills.push_back({nullptr, quint32(FKeyTexts.size() - 1), Entry, Text, Line});
    } else {
        sheet.Fills.push_back({Key.name.bytes.data(), quint32(Key.name.bytes.size()), Entry, Text, Line});
    }
    ++FCount;
}

qint32 TLngFillEntries::AddText(const QString &Reference, const QString &Text)
{
    FTexts.push_back({Reference, Text});
    return qint32(FTexts.size() - 1);
}

LngFold::TKey TLngFillEntries::KeyOf(const TSheet &Sheet, const TFill &Fill) const
{
    // A null Key pointer marks the text form, and KeyLength is then used as the index into
    // FKeyTexts.
    if (!Fill.Key)
        return {Sheet.Rule, LngFold::TName(QStringView(FKeyTexts[Fill.KeyLength]))};
    return {Sheet.Rule, LngFold::TName(QByteArrayView(Fill.Key, qsizetype(Fill.KeyLength)))};
}

TLngFillEntry TLngFillEntries::EntryOf(const TSheet &Sheet, const TFill &Fill) const
{
    const TText &text = FTexts[size_t(Fill.Text)];
    return {Sheet.Sheet, Fill.Entry, KeyOf(Sheet, Fill).Text(), text.Reference, text.Text};
}

TLngFillEntries::const_iterator TLngFillEntries::begin() const
{
    size_t sheet = 0;
    skipEmpty(sheet);
    return {this, sheet, 0};
}

void TLngFillEntries::skipEmpty(size_t &Sheet) const
{
    while (Sheet < FSheets.size() && FSheets[Sheet].Fills.empty())
        ++Sheet;
}
