#pragma once

#include "TLngDocument.h"
#include "TLngEntries.h"

#include <QStringList>

// One language file (".lng") held in memory: its document, the list of its sheets and the
// lines of the sheet loaded last.
class TLngIniFile : public TLngDocument
{
public:
    explicit TLngIniFile(const QString &FileName);
    ~TLngIniFile() override;
    TLngIniFile(TLngIniFile &&) noexcept;

    // "::" + Name + "::"
    static QString MakeSectionName(const QString &Name);
    // False for a name holding "::Projet Info::" (exact, case counts): such sections are no sheets.
    static bool IsSheetName(const QString &Name);

    QString ReadAuthor() const;
    void WriteAuthor(const QString &Value);
    QString ReadLanguage() const;
    void WriteLanguage(const QString &Value);

    // Replaces FEntries by the lines of that section.
    void LoadSheet(const QString &Name);

    // Every section name but those holding "::Projet Info::" (exact, case counts), as the
    // file was when it was read.
    QStringList FSheets;
    // The stored lines of the sheet loaded last.
    TLngEntries FEntries;
};
