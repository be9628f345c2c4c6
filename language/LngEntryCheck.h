#pragma once

#include "LngCodec.h"
#include "LngSaveCheck.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The refusals of a save seen from one entry while the translator types: the save's own line
// check (LngSaveCheck::LineProblem) over the line the entry's translation is written as, so
// that the window warns of exactly what the save would refuse, in French.
namespace LngEntryCheck {

// What a save would refuse in the line Key=Value, as the document writes an entry; nothing
// when it saves.
std::optional<LngSaveCheck::TLineProblem> Problem(QStringView Key, QStringView Value,
                                                  TLngEncoding Encoding);

// The problem in French, for a tooltip: "« А » (U+0410) n'existe pas dans le codage ...".
QString ProblemTextFr(const LngSaveCheck::TLineProblem &Problem, TLngEncoding Encoding);

// The distinct characters of Texts that Encoding cannot hold, in the order they first appear;
// a lone half of a surrogate pair, which no encoding holds, is left out.
QList<char32_t> MissingCharacters(const QStringList &Texts, TLngEncoding Encoding);

} // namespace LngEntryCheck
