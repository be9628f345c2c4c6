/*
 * Reads a language file as a document, keeps as its sheets every section name not holding the
 * wrapped info section name, and reads or writes the author and language values in that info
 * section; LoadSheet fills FEntries from one section's lines.
 */
#include "ULngIni.h"

namespace {

const QString InfoName = QStringLiteral("Projet Info");
const QString AuthorKey = QStringLiteral("Author");
const QString LanguageKey = QStringLiteral("Language");

} // namespace

TLngIniFile::TLngIniFile(const QString &FileName)
    : TLngDocument(FileName)
{
    ReadSectionNames(FSheets);
    // FSheets is fixed when the file is read: sections added or removed later do not change it.
    FSheets.removeIf([](const QString &name) { return !IsSheetName(name); });
}

bool TLngIniFile::IsSheetName(const QString &Name)
{
    // Any name holding the info section's exact name is left out, in its exact letter case;
    // this is not the matching of the document.
    return !Name.contains(MakeSectionName(InfoName), Qt::CaseSensitive);
}

TLngIniFile::~TLngIniFile() = default;

TLngIniFile::TLngIniFile(TLngIniFile &&) noexcept = default;

QString TLngIniFile::MakeSectionName(const QString &Name)
{
    // For example, "Projet Info" becomes "::Projet Info::", the name IsSheetName leaves out.
    return QStringLiteral("::") + Name + QStringLiteral("::");
}

QString TLngIniFile::ReadAuthor() const
{
    return ReadValue(MakeSectionName(InfoName), AuthorKey, QString());
}

void TLngIniFile::WriteAuthor(const QString &Value)
{
    WriteValue(MakeSectionName(InfoName), AuthorKey, Value);
}

QString TLngIniFile::ReadLanguage() const
{
    return ReadValue(MakeSectionName(InfoName), LanguageKey, QString());
}

void TLngIniFile::WriteLanguage(const QString &Value)
{
    WriteValue(MakeSectionName(InfoName), LanguageKey, Value);
}

void TLngIniFile::LoadSheet(const QString &Name)
{
    FEntries.Assign(SectionLines(Name));
}
