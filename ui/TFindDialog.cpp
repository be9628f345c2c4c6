/*
 * Builds the non-modal find and replace dialog with fixed positions and reads back the pattern,
 * replacement, options and fields to search for its caller. The list of recent searches is ordered
 * by Remember, and the « Aller à la fiche » list shows the names its caller chooses, each paired
 * with an index in the window's sheet list. An event filter on the fields turns Enter into
 * findNextAsked or goToSheetAsked and lets Up and Down in the sheet field move through that list.
 * SetReplacing shows or hides the replace row, and the constructor starts with it hidden.
 */
#include "TFindDialog.h"
#include "TSheetListDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

namespace {

// The searches the field keeps.
constexpr int RememberedSearches = 10;

} // namespace

TFindDialog::TFindDialog(QWidget *Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FindDialog"));
    // Not modal, so the translator can go on typing in the grid while the dialog stays open.
    setModal(false);
    // The look of the project dialog: Tahoma, the window's button colour.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);

    // Created in tab order.
    FindLabel = new QLabel(QStringLiteral("Rechercher :"), this);
    FindLabel->setGeometry(8, 12, 92, 14);
    FindText = new QComboBox(this);
    FindText->setObjectName(QStringLiteral("FindText"));
    FindText->setEditable(true);
    // The combo box never adds typed text by itself; only Remember puts a search into the list,
    // newest first.
    FindText->setInsertPolicy(QComboBox::NoInsert);
    FindText->setMaxCount(RememberedSearches);
    FindText->setGeometry(104, 8, 308, 22);
    FindLabel->setBuddy(FindText);

    ReplaceLabel = new QLabel(QStringLiteral("Remplacer par :"), this);
    ReplaceLabel->setGeometry(8, 40, 92, 14);
    ReplaceText = new QLineEdit(this);
    ReplaceText->setObjectName(QStringLiteral("ReplaceText"));
    ReplaceText->setGeometry(104, 36, 308, 22);

    // Each box gets its object name, a fixed 150 by 18 size at X, Y and its first state; the left
    // column says where to search and the right column how.
    auto check = [this](const char *Name, const QString &Text, int X, int Y, bool On) {
        auto *box = new QCheckBox(Text, this);
        box->setObjectName(QLatin1String(Name));
        box->setGeometry(X, Y, 150, 18);
        box->setChecked(On);
        return box;
    };
    // At first the original texts and translations are searched but not the keys, accents are
    // ignored, and case and whole words are not required.
    InOriginal = check("InOriginal", QStringLiteral("Texte original"), 8, 66, true);
    InTranslation = check("InTranslation", QStringLiteral("Traduction"), 8, 86, true);
    InKey = check("InKey", QStringLiteral("Clé"), 8, 106, false);
    MatchCase = check("MatchCase", QStringLiteral("Respecter la casse"), 180, 66, false);
    WholeWord = check("WholeWord", QStringLiteral("Mot entier"), 180, 86, false);
    IgnoreAccents = check("IgnoreAccents", QStringLiteral("Ignorer les accents"), 180, 106, true);

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("FindStatus"));
    StatusLabel->setGeometry(8, 130, 404, 32);
    StatusLabel->setWordWrap(true);
    StatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // All buttons sit on one row at y 168, 25 high, each with its own width.
    auto button = [this](const char *Name, const QString &Text, int X, int Width) {
        auto *b = new QPushButton(Text, this);
        b->setObjectName(QLatin1String(Name));
        b->setGeometry(X, 168, Width, 25);
        // Enter in a field finds the next match; a button acts only when it has the focus.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    Previous = button("Previous", QStringLiteral("Précédent"), 8, 75);
    Next = button("Next", QStringLiteral("Suivant"), 87, 75);
    Replace = button("Replace", QStringLiteral("Remplacer"), 166, 75);
    ReplaceAll = button("ReplaceAll", QStringLiteral("Tout remplacer"), 245, 95);
    Close = button("Close", QStringLiteral("Fermer"), 344, 68);

    SheetLabel = new QLabel(QStringLiteral("Aller à la fiche :"), this);
    SheetLabel->setGeometry(8, 208, 92, 14);
    SheetText = new QLineEdit(this);
    SheetText->setObjectName(QStringLiteral("SheetText"));
    SheetText->setGeometry(104, 204, 308, 22);
    SheetLabel->setBuddy(SheetText);
    SheetList = new QListView(this);
    SheetList->setObjectName(QStringLiteral("SheetChoices"));
    SheetList->setGeometry(104, 228, 308, 90);
    // The names are read only, so activating a row chooses that sheet instead of editing its name.
    SheetList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SheetList->setUniformItemSizes(true);
    // Rows high enough for accented capitals ("À propos"), as in the window's sheet list.
    SheetList->setItemDelegate(new TSheetListDelegate(0, SheetList));
    FSheetNames = new QStringListModel(this);
    SheetList->setModel(FSheetNames);

    // The fixed size fits the geometry set above, whose widgets reach x 412 and y 318.
    setFixedSize(420, 326);
    connect(Close, &QPushButton::clicked, this, &QDialog::hide);
    // Activating a row in the list does what Enter in the sheet field does.
    connect(SheetList, &QListView::activated, this, &TFindDialog::goToSheetAsked);
    // The combo box has the focus and hands keys on to its line edit.
    for (QWidget *field : std::initializer_list<QWidget *>{FindText, FindText->lineEdit(), ReplaceText,
                                                           SheetText, SheetList})
        field->installEventFilter(this);
    // The dialog starts as the plain search; the replace row stays hidden until
    // SetReplacing(true).
    SetReplacing(false);
}

void TFindDialog::SetReplacing(bool Replacing)
{
    FReplacing = Replacing;
    setWindowTitle(Replacing ? QStringLiteral("Remplacer") : QStringLiteral("Rechercher"));
    // Only the replace row and its two buttons follow the mode; the boxes and the sheet field stay
    // in both.
    for (QWidget *w : std::initializer_list<QWidget *>{ReplaceLabel, ReplaceText, Replace, ReplaceAll})
        w->setVisible(Replacing);
}

QString TFindDialog::Pattern() const
{
    // currentText is what stands in the editable field, whether or not it is in the list.
    return FindText->currentText();
}

QString TFindDialog::Replacement() const
{
    return ReplaceText->text();
}

TLngFindOptions TFindDialog::Options() const
{
    // Braced in the order of the TLngFindOptions members: match case, whole word, ignore accents.
    return {MatchCase->isChecked(), WholeWord->isChecked(), IgnoreAccents->isChecked()};
}

TLngFindWhere TFindDialog::Where() const
{
    return {InOriginal->isChecked(), InTranslation->isChecked(), InKey->isChecked()};
}

void TFindDialog::Remember(const QString &Text)
{
    // An empty text, or one already first, leaves the list and its order as they are.
    if (Text.isEmpty() || (FindText->count() > 0 && FindText->itemText(0) == Text))
        return;
    // An earlier exact, case-sensitive copy is removed before the text goes first, so each text
    // appears once: with "a", "b", "c" listed, Remember("c") gives "c", "a", "b".
    const int found = FindText->findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        FindText->removeItem(found);
    FindText->insertItem(0, Text);
    FindText->setCurrentIndex(0);
}

void TFindDialog::SetStatus(const QString &Text)
{
    StatusLabel->setText(Text);
}

QString TFindDialog::Status() const
{
    return StatusLabel->text();
}

void TFindDialog::SetSheetChoices(const QStringList &Names, const QList<int> &Indexes)
{
    FSheetNames->setStringList(Names);
    // Indexes runs parallel to Names: Indexes[i] is the window's index of Names[i].
    FSheetIndexes = Indexes;
    // The first name is selected, so Enter goes at once to the first sheet the typed text matches.
    if (!Names.isEmpty())
        SheetList->setCurrentIndex(FSheetNames->index(0));
}

int TFindDialog::ChosenSheet() const
{
    // With no current row the first is taken; a row past FSheetIndexes gives -1, so an empty list
    // yields -1.
    const int row = SheetList->currentIndex().isValid() ? SheetList->currentIndex().row() : 0;
    return row < FSheetIndexes.size() ? FSheetIndexes[row] : -1;
}

bool TFindDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Both the combo box and its line edit are watched, since the key may reach either one.
        if (enter && (Watched == FindText || Watched == FindText->lineEdit() || Watched == ReplaceText)) {
            emit findNextAsked();
            // Returning true consumes the key, so neither the field nor the dialog handles Enter
            // again.
            return true;
        }
        if (enter && (Watched == SheetText || Watched == SheetList)) {
            emit goToSheetAsked();
            return true;
        }
        // Up and down in « Aller à la fiche » move in its list.
        if (Watched == SheetText && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            const int rows = FSheetNames->rowCount();
            if (rows > 0) {
                int row = SheetList->currentIndex().isValid() ? SheetList->currentIndex().row() : 0;
                // The row is clamped to the list: with 3 rows, Down on row 2 gives 3, bounded back
                // to 2, and Up on row 0 stays on 0.
                row = qBound(0, row + (key->key() == Qt::Key_Down ? 1 : -1), rows - 1);
                SheetList->setCurrentIndex(FSheetNames->index(row));
            }
            // The arrow key is consumed even when the list is empty, so the line edit never acts
            // on it.
            return true;
        }
    }
    // Other keys and events go on as usual.
    return QDialog::eventFilter(Watched, Event);
}
