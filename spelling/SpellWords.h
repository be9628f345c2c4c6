#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

// The words of a translation that the spelling check looks up, each with its place in the text
// (so that the window can underline it). Left out, never looked up:
// - format specifiers ("%d", "%0:s", "%.2f"), "%%" and the separator "|", which split words;
// - numbers, and every word holding a digit or an underscore ("x64", "MAX_PATH");
// - URLs ("https://…", "www.…"), e-mail addresses, paths and file names ("C:\Temp",
//   "/usr/bin", "readme.txt"): every blank-separated piece holding "://", "@", "/" or "\", or a
//   dot between two letters;
// - words that also stand in the reference text of the entry (names and product terms), letter
//   case aside.
// The accelerator "&" inside a word is dropped from the word looked up ("&Fichier" is
// "Fichier") but stays in its place; "&&" is an ampersand and splits words. An apostrophe (' or
// ’) or a hyphen between two letters belongs to the word ("l'application", "peut-être",
// "don’t"); elsewhere it splits words.
namespace SpellWords {

struct TWord
{
    qsizetype start = 0;    // in the text, the accelerator included
    qsizetype length = 0;
    QString word;           // as looked up: the accelerator dropped, ’ made '

    bool operator==(const TWord &) const = default;
};

// A word's place in a text; Plain when the text there is the word looked up as it stands (no
// accelerator, no ’ to make ').
struct TSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool plain = true;
};

// The places of every word of Text, appended to Spans: what Split finds, without making a string
// of each word (a check of a whole translation looks up millions of them).
void SplitSpans(QStringView Text, std::vector<TSpan> &Spans);
// The word looked up at Span of Text.
QString WordAt(QStringView Text, const TSpan &Span);

// Every word of Text (reference words not left out).
QList<TWord> Split(QStringView Text);
// The words of Translation to look up: those of Split that Reference does not hold.
QList<TWord> ToCheck(QStringView Translation, QStringView Reference);
// Takes out of Words those that Reference holds.
void RemoveReferenceWords(QList<TWord> &Words, QStringView Reference);

} // namespace SpellWords
