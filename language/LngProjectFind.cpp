/*
 * Finds, counts and replaces matches of a pattern across a project's sheets. TSheetReader presents
 * one sheet to a search: the editor's shown rows when it is the shown sheet, otherwise a
 * TLngSheetPair, built only when MayHold finds that the sheet's stored lines could hold a match,
 * and zero rows when they cannot. visit walks one sheet's rows and fields in either direction and
 * asks the reader for a cheap count on the undecoded value before it decodes a cell to locate its
 * hits. Next chains visit over the sheets and around the project's end, CountSheet and CountBefore
 * count through the same reader, and ReplaceAll works on translations alone, leaving out any new
 * text that RefusalOf turns down.
 */
#include "LngProjectFind.h"

#include "LngEntryCheck.h"
#include "LngLineText.h"
#include "TLngSheetPair.h"
#include "UProject.h"

#include <climits>

namespace {

// Visiting order of the fields within a row; visit reads it from the end when going backward, and
// Precedes compares fields by these enum values.
constexpr TLngFindField Fields[] = {TLngFindField::Original, TLngFindField::Translation,
                                    TLngFindField::Key};

// Whether any stored line of a section could hold a match: a sheet without one is not paired
// at all. The lines read from the file stand in it in order, so the bytes from the first to the
// last are searched in one sweep (blank lines and comments between them can only add a
// candidate); lines written since are searched one by one.
bool MayHold(const TLngFindPattern &Pattern, const TLngSheetLines &Lines)
{
    // With no bytes behind the lines there is nothing to search.
    if (!Lines.bytes)
        return false;
    // Texts written since are tried one at a time first, and one hit is enough to answer.
    for (const QString &text : Lines.texts)
        if (Pattern.CountIn(text, 1) > 0)
            return true;
    const size_t count = Lines.lines.size();
    // Lines with a negative start were written since and have no place in the file's bytes, so the
    // sweep runs from the first to the last line that does.
    size_t first = 0;
    while (first < count && Lines.lines[first].start < 0)
        ++first;
    // Every line was written since, so the texts above were the only candidates.
    if (first == count)
        return false;
    size_t last = count - 1;
    while (Lines.lines[last].start < 0)
        --last;
    const TLngLine a = Lines.lines[first];
    const TLngLine b = Lines.lines[last];
    // One span from the first line's start to the end of the last: starts 100 and 180 with a last
    // length of 20 give 100 bytes from 100, searched under the sheet's byte rule.
    return Pattern.FoundIn(TextOf(Lines).Span(a.start, b.start + b.len - a.start), Lines.rule);
}

// Before in the order of a search forward.
bool Precedes(const TLngFindSpot &a, const TLngFindSpot &b)
{
    // Row first, then field in enum order, then start; the sheet is not compared, so both spots
    // must lie in one sheet, as they do at each call here.
    if (a.Row != b.Row)
        return a.Row < b.Row;
    if (a.Field != b.Field)
        return int(a.Field) < int(b.Field);
    return a.Start < b.Start;
}

} // namespace

// One sheet as the search reads it: the shown rows, or the project's sheet pair (none when no
// line of the sheet could hold a match).
class TLngProjectFind::TSheetReader
{
public:
    // The original file's lines stand for both the Original and Key fields, and the translation
    // file's lines for Translation. The pair is built only if a searched side may hold a match;
    // otherwise FRows stays 0 and every loop over the sheet ends at once.
    TSheetReader(const TLngProjectFind &Find, int Sheet) : F(Find)
    {
        if (Sheet == F.FShown.Sheet) {
            FShown = &F.FShown;
            FRows = FShown->Count;
            return;
        }
        const QString &name = F.FSheets[Sheet];
        const bool reference = F.FWhere.Original || F.FWhere.Key;
        if (!(reference && MayHold(F.FPattern, F.FProject.FOriginal.SectionLinesLent(name)))
            && !(F.FWhere.Translation
                 && MayHold(F.FPattern, F.FProject.FTranslation.SectionLinesLent(name))))
            return;
        FPair.emplace(F.FProject, name);
        FRows = FPair->Count();
    }

    int Rows() const { return FRows; }

    // Counts matches up to Limit, and a Limit of 1 tests whether there are any. Off the shown
    // sheet, original and translation values are counted as stored, as text or as bytes under
    // their file's rule, so no cell is decoded for the test.
    qsizetype CountIn(int Row, TLngFindField Field, qsizetype Limit) const
    {
        if (FShown)
            return F.FPattern.CountIn(FShown->Text(Row, Field), Limit);
        switch (Field) {
        case TLngFindField::Original:
            return countValue(FPair->OriginalValue(Row), FPair->OriginalLines().rule, Limit);
        case TLngFindField::Translation:
            return countValue(FPair->TranslationValue(Row), FPair->TranslationLines().rule, Limit);
        case TLngFindField::Key:
            break;
        }
        const LngFold::TKey key = FPair->Entries().KeyOf(Row);
        return key.name.isText ? F.FPattern.CountIn(key.name.text, Limit)
                               : F.FPattern.CountIn(key.name.bytes, key.rule, Limit);
    }

    // The decoded text of a cell, fetched only where a match was counted, to place its hits.
    QString Text(int Row, TLngFindField Field) const
    {
        if (FShown)
            return FShown->Text(Row, Field);
        switch (Field) {
        case TLngFindField::Original:
            return FPair->Original(Row);
        case TLngFindField::Translation:
            return FPair->Translation(Row);
        case TLngFindField::Key:
            break;
        }
        return FPair->Entries().Key(Row);
    }

private:
    qsizetype countValue(const TLngSheetPair::TValue &v, LngFold::TRule rule, qsizetype Limit) const
    {
        return v.isText ? F.FPattern.CountIn(v.text, Limit) : F.FPattern.CountIn(v.bytes, rule, Limit);
    }

    // The search whose project, sheets, pattern and shown rows are read; it must outlive the
    // reader.
    const TLngProjectFind &F;
    // Set only for the shown sheet, and then FPair stays empty.
    const TLngShownRows *FShown = nullptr;
    std::optional<TLngSheetPair> FPair;
    // Stays 0 when the sheet was passed over.
    int FRows = 0;
};

TLngProjectFind::TLngProjectFind(const TLngProject &Project, const QStringList &Sheets,
                                 const TLngFindPattern &Pattern, const TLngFindWhere &Where,
                                 const TLngShownRows &Shown)
    : FProject(Project), FSheets(Sheets), FPattern(Pattern), FWhere(Where), FShown(Shown)
{
}

void TLngProjectFind::visit(int Sheet, bool Forward, int From,
                            const std::function<bool(int, TLngFindField, const QString &,
                                                     const QList<TLngFindHit> &)> &Visit) const
{
    if (FPattern.IsEmpty())
        return;
    const TSheetReader reader(*this, Sheet);
    const int rows = reader.Rows();
    const int step = Forward ? 1 : -1;
    // Going backward, From is lowered to the last row, so the INT_MAX passed by Next starts at the
    // sheet's end; going forward, a negative From starts at row 0.
    int row = Forward ? qMax(From, 0) : qMin(From, rows - 1);
    for (; row >= 0 && row < rows; row += step) {
        for (int i = 0; i < 3; ++i) {
            const TLngFindField field = Fields[Forward ? i : 2 - i];
            // A limit of 1 only asks whether a match is there, before paying to decode the text.
            if (!FWhere.Has(field) || reader.CountIn(row, field, 1) == 0)
                continue;
            // Only the text of a match is decoded, for where it stands in the cell.
            const QString text = reader.Text(row, field);
            const QList<TLngFindHit> hits = FPattern.FindAll(text);
            // An empty hit list is passed over without calling Visit.
            if (!hits.isEmpty() && !Visit(row, field, text, hits))
                return;
        }
    }
}

std::optional<TLngFindSpot> TLngProjectFind::Next(const TLngFindSpot &From, bool Forward,
                                                  bool *Wrapped) const
{
    if (Wrapped)
        *Wrapped = false;
    const int n = int(FSheets.size());
    if (n == 0 || FPattern.IsEmpty())
        return std::nullopt;
    // A From.Sheet out of range is clamped to the first or last sheet.
    const int start = qBound(0, From.Sheet, n - 1);
    bool wrapped = false;
    std::optional<TLngFindSpot> found;
    // The steps run to n inclusive, so the last step returns to the start sheet from its edge and
    // finds matches on the far side of From: with n = 3, starting at sheet 1 forward visits sheets
    // 1, 2, 0 and 1.
    for (int step = 0; step <= n && !found; ++step) {
        const int sheet = Forward ? (start + step) % n : (start - step + n) % n;
        // Reaching sheet 0 (n - 1 going backward) after the first step means the search went
        // around the end; when the start is sheet 0, that happens only at step n.
        if (step > 0 && sheet == (Forward ? 0 : n - 1))
            wrapped = true;
        const bool first = step == 0;
        // Only the first step starts at From's row; later steps start at the sheet's edge.
        const int fromRow = first ? From.Row : (Forward ? 0 : INT_MAX);
        visit(sheet, Forward, fromRow,
              [&](int row, TLngFindField field, const QString &, const QList<TLngFindHit> &hits) {
                  for (qsizetype i = 0; i < hits.size(); ++i) {
                      const TLngFindHit &h = hits[Forward ? i : hits.size() - 1 - i];
                      const TLngFindSpot spot{sheet, row, field, h.Start, h.Length};
                      // On the first visit to the start sheet, only a spot strictly after From
                      // (before it, going backward) is taken, so From itself is skipped; going
                      // forward, From with Field Original and Start -1 lets every hit of its row
                      // through.
                      if (first && !(Forward ? Precedes(From, spot) : Precedes(spot, From)))
                          continue;
                      found = spot;
                      // Returning false stops visit at the first spot taken.
                      return false;
                  }
                  return true;
              });
    }
    if (Wrapped)
        *Wrapped = found && wrapped;
    return found;
}

qint64 TLngProjectFind::CountSheet(int Sheet) const
{
    if (FPattern.IsEmpty() || Sheet < 0 || Sheet >= FSheets.size())
        return 0;
    const TSheetReader reader(*this, Sheet);
    qint64 count = 0;
    for (int row = 0; row < reader.Rows(); ++row)
        for (TLngFindField field : Fields)
            if (FWhere.Has(field))
                count += reader.CountIn(row, field, -1);
    return count;
}

qint64 TLngProjectFind::CountBefore(const TLngFindSpot &At) const
{
    if (FPattern.IsEmpty() || At.Sheet < 0 || At.Sheet >= FSheets.size())
        return 0;
    const TSheetReader reader(*this, At.Sheet);
    qint64 count = 0;
    // Rows before At.Row are counted whole. On At's row each hit is checked against At with
    // Precedes, decoding only the cells that hold a match: fields before At.Field add every hit,
    // and fields after it add none.
    for (int row = 0; row < reader.Rows() && row <= At.Row; ++row) {
        for (TLngFindField field : Fields) {
            if (!FWhere.Has(field))
                continue;
            if (row < At.Row) {
                count += reader.CountIn(row, field, -1);
                continue;
            }
            if (reader.CountIn(row, field, 1) == 0)
                continue;
            for (const TLngFindHit &h : FPattern.FindAll(reader.Text(row, field)))
                if (Precedes(TLngFindSpot{At.Sheet, row, field, h.Start, h.Length}, At))
                    ++count;
        }
    }
    return count;
}

QString TLngProjectFind::RefusalOf(const QString &Key, const QString &New) const
{
    // Checked against the translation file's encoding, since only translations are replaced.
    const TLngEncoding encoding = FProject.FTranslation.Encoding();
    const auto problem = LngEntryCheck::Problem(Key, New, encoding);
    if (!problem)
        return QString();
    // Nothing is saved in another encoding here: the replacement is simply left out.
    const char32_t bad = problem->bad;
    // An unencodable character that is not a surrogate gets a message naming it with its code
    // point in at least four upper-case hex digits: 0xE9 gives U+00E9 and 0x1F600 gives U+1F600.
    // Surrogates and every other problem take the general French text.
    if (problem->kind == LngSaveCheck::TLineProblem::Kind::Unencodable && !(bad >= 0xD800 && bad <= 0xDFFF))
        return QStringLiteral("« %1 » (U+%2) n'existe pas dans le codage %3 de ce fichier")
            .arg(QString::fromUcs4(&bad, 1),
                 QString::number(uint(bad), 16).toUpper().rightJustified(4, u'0'),
                 LngCodec::EncodingName(encoding));
    return LngEntryCheck::ProblemTextFr(*problem, encoding);
}

QList<TLngTextChange> TLngProjectFind::ReplaceAll(const QString &With, QStringList *Skipped,
                                                  int *Replacements) const
{
    // Only translations are replaced, whichever fields the search looks at.
    if (FWhere.Original || !FWhere.Translation || FWhere.Key) {
        // Any other choice of fields is rerun as a translation-only search; that copy passes the
        // test above, so the recursion goes one level deep.
        const TLngProjectFind translations(FProject, FSheets, FPattern, {false, true, false}, FShown);
        return translations.ReplaceAll(With, Skipped, Replacements);
    }
    QList<TLngTextChange> changes;
    int replaced = 0;
    if (!FPattern.IsEmpty()) {
        for (int sheet = 0; sheet < FSheets.size(); ++sheet) {
            const TSheetReader reader(*this, sheet);
            for (int row = 0; row < reader.Rows(); ++row) {
                // Rows whose translation holds no match are skipped before anything is decoded.
                if (reader.CountIn(row, TLngFindField::Translation, 1) == 0)
                    continue;
                TLngTextChange change{sheet, row, reader.Text(row, TLngFindField::Key),
                                      reader.Text(row, TLngFindField::Translation), QString()};
                int count = 0;
                change.After = FPattern.ReplaceAll(change.Before, With, &count);
                // A replacement count of zero on the decoded text leaves the row out.
                if (count == 0)
                    continue;
                // A refused text is named in Skipped, and its matches are kept out of the
                // replacement count.
                const QString refusal = RefusalOf(change.Key, change.After);
                if (!refusal.isEmpty()) {
                    if (Skipped)
                        Skipped->append(QStringLiteral("fiche « %1 », clé « %2 » : %3")
                                            .arg(FSheets[sheet], change.Key, refusal));
                    continue;
                }
                replaced += count;
                changes.append(std::move(change));
            }
        }
    }
    // Counts only the matches of the changes kept, and is 0 for an empty pattern.
    if (Replacements)
        *Replacements = replaced;
    return changes;
}
