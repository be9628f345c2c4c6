#include "EncodingQuestion.h"

#include "ErrorReport.h"
#include "Question.h"
#include "LngEntryCheck.h"
#include "TReplaceable.h"
#include "UProject.h"


namespace {

bool AskInABox(const QString &Title, const QString &Text)
{
    return ::AskInABox(Title, TQuestion{Text, QStringLiteral("Enregistrer en UTF-8"),
                                      QStringLiteral("Annuler")});
}

TReplaceable<TEncodingAsker> &Asker()
{
    static TReplaceable<TEncodingAsker> asker(AskInABox);
    return asker;
}

// How many of the missing characters the question names.
constexpr qsizetype NamedCharacters = 5;

} // namespace

TEncodingAsker SetEncodingAsker(TEncodingAsker NewAsker)
{
    return Asker().Set(std::move(NewAsker));
}

QString Utf8QuestionText(TLngEncoding Encoding, const QList<char32_t> &Missing)
{
    QStringList named;
    for (qsizetype i = 0; i < Missing.size() && i < NamedCharacters; ++i)
        named << QStringLiteral("« %1 »").arg(QString::fromUcs4(&Missing[i], 1));
    if (Missing.size() > NamedCharacters)
        named << QStringLiteral("…");
    return QStringLiteral("La traduction contient des caractères que le codage %1 de ce fichier "
                          "ne peut pas enregistrer (%2). Enregistrer le fichier en UTF-8 ?")
        .arg(LngCodec::EncodingName(Encoding), named.join(QStringLiteral(", ")));
}

bool OfferUtf8(TLngProject &Project, const QStringList &Texts)
{
    TLngIniFile &file = Project.FTranslation;
    const TLngEncoding encoding = file.Encoding();
    // A Unicode file lacks no character.
    if (encoding != TLngEncoding::Windows1252)
        return false;
    // What the save writes that may be new to the file (what it read from there fits it): the
    // texts, the keys they go under when the reference may hold more than the file, the sheet's
    // name, the author and the language.
    QStringList written = Texts.mid(0, Project.EntryCount());
    const qsizetype texts = written.size();
    if (Project.FOriginal.Encoding() != TLngEncoding::Windows1252) {
        for (qsizetype i = 0; i < texts; ++i)
            if (!written[i].isEmpty())
                written << Project.FOriginal.FEntries.Key(int(i));
    }
    written << Project.FSheet << file.ReadAuthor() << file.ReadLanguage();
    const QList<char32_t> missing = LngEntryCheck::MissingCharacters(written, encoding);
    if (missing.isEmpty())
        return false;
    if (!(*Asker())(ErrorTitle(), Utf8QuestionText(encoding, missing)))
        throw EAbort();
    // Every text of the file, read or written, goes over as it stands.
    file.SetEncoding(TLngEncoding::Utf8Bom);
    return true;
}
