#pragma once

#include "LngFold.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <vector>

class TLngFindFoldTable;

// How a searched text is compared with the texts of a project.
struct TLngFindOptions
{
    bool MatchCase = false;       // « Respecter la casse »
    bool WholeWord = false;       // « Mot entier »
    bool IgnoreAccents = true;    // « Ignorer les accents »: é = e, œ = oe, æ = ae
};

// A match: where it starts and how long it is, in the units of the text searched (UTF-16 units
// of a string, bytes of a file's line).
struct TLngFindHit
{
    qsizetype Start = 0;
    qsizetype Length = 0;
    bool operator==(const TLngFindHit &) const = default;
};

// A searched text and its options, ready to be matched against strings and against a file's
// bytes as they stand (Windows-1252, or UTF-8 for every Unicode file), so that a search over a
// large project decodes nothing but what it shows.
//
// Both sides are compared character by character after folding: without MatchCase, Unicode
// simple case folding; with IgnoreAccents, a character with a canonical decomposition counts as
// its base letter, a combining mark counts as nothing, and œ, æ, ø, ł, đ count as oe, ae, o, l,
// d. A match begins and ends at characters of the text (never inside a ligature), matches do not
// overlap, and with WholeWord a match whose pattern begins (ends) with a letter, a digit or "_"
// must not have one just before (after) it.
class TLngFindPattern
{
public:
    TLngFindPattern() = default;
    TLngFindPattern(const QString &Text, const TLngFindOptions &Options);

    const QString &Text() const { return FText; }
    const TLngFindOptions &Options() const { return FOptions; }
    // A pattern that folds to nothing (empty, or combining marks only) matches nowhere.
    bool IsEmpty() const { return FFolded.empty(); }

    // Every match in Text, in order.
    QList<TLngFindHit> FindAll(QStringView Text) const;
    // The number of matches in bytes stored under Rule, counting up to Limit (-1: all).
    qsizetype CountIn(QByteArrayView Bytes, LngFold::TRule Rule, qsizetype Limit = -1) const;
    bool FoundIn(QByteArrayView Bytes, LngFold::TRule Rule) const { return CountIn(Bytes, Rule, 1) > 0; }
    qsizetype CountIn(QStringView Text, qsizetype Limit = -1) const;
    // Text with every match replaced by With; Count, when given, gets the number of matches.
    QString ReplaceAll(QStringView Text, QStringView With, int *Count = nullptr) const;

    // The folded form of one character (at most two), under these options; the number of them.
    int Fold(char32_t C, char32_t Out[2]) const;

private:
    template<class Source>
    qsizetype scan(const Source &Src, qsizetype Limit,
                   const std::function<void(qsizetype, qsizetype)> *Hit) const;
    template<class Source>
    bool matchAt(const Source &Src, qsizetype At, qsizetype &End) const;
    // Whether the character Second, after First at the start of a match, may go on with it.
    bool secondFits(char32_t First, char32_t Second) const;
    template<class Source>
    bool wordBounds(const Source &Src, qsizetype Start, qsizetype End) const;

    QString FText;
    TLngFindOptions FOptions;
    const TLngFindFoldTable *FTable = nullptr;
    std::vector<char32_t> FFolded;
    bool FWordAtStart = false;
    bool FWordAtEnd = false;
    // The bytes at which a match may begin, in a Windows-1252 and in a UTF-8 text: a byte
    // whose character folds to something beginning as the pattern does.
    std::array<bool, 256> FAnsiStarts{};
    std::array<bool, 256> FUtf8Starts{};
    // The pairs of bytes at which a match may begin, a byte for each (first + 256 * second):
    // most of the first bytes stand in words that go on otherwise.
    std::vector<quint8> FAnsiPairs;
    std::vector<quint8> FUtf8Pairs;
};
