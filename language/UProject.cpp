#include "UProject.h"
#include "PathRules.h"

TLngProject::TLngProject(const QString &FileName, const QString &ProgramFolder)
    : FOriginal(ProgramFolder + "Translate/" + PathRules::ExtractFileName(FileName)),
      FTranslation(FileName), FFileName(FileName) {}
void TLngProject::SelectSheet(const QString &Name) { FSheet = Name; }
int TLngProject::EntryCount() const { return 0; }
QString TLngProject::GetOriginal(int) const { return {}; }
QString TLngProject::GetTranslation(int) const { return {}; }
void TLngProject::SaveSheet(const QStringList &) {}
