#include "UInfo.h"

#include "UProject.h"

#include "PathRules.h"
#include "TCompletingCombo.h"
#include "TLabeledEdit.h"
#include "UFolders.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

TFInfo::TFInfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FInfo"));
    setWindowTitle(QStringLiteral("Informations sur le projet"));
    setFixedSize(266, 209);
    setSizeGripEnabled(false);

    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);

    // Created in tab order, so that the focus chain starts out right.
    Author = new TLabeledEdit(this);
    Author->setObjectName(QStringLiteral("Author"));
    Author->setGeometry(7, 78, 250, 22);
    Author->setLabel(QStringLiteral("Auteur"), 38, 14);
    Author->EditLabel()->setObjectName(QStringLiteral("AuthorLabel"));

    Valider = new QPushButton(QStringLiteral("Valider"), this);
    Valider->setObjectName(QStringLiteral("Valider"));
    Valider->setGeometry(53, 174, 75, 25);

    Annuler = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler->setObjectName(QStringLiteral("Annuler"));
    Annuler->setGeometry(137, 174, 75, 25);

    // Neither button is a default button: Enter acts only on the button that has the focus.
    for (QPushButton *button : {Valider, Annuler}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    Label1 = new QLabel(QStringLiteral("Données à traduire"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(7, 16, 104, 14);

    project = new TCompletingCombo(this);
    project->setObjectName(QStringLiteral("project"));
    project->setGeometry(7, 32, 250, 22);
    project->setItemHeight(14);

    Label2 = new QLabel(QStringLiteral("Langage"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(7, 108, 46, 14);

    language = new TCompletingCombo(this);
    language->setObjectName(QStringLiteral("language"));
    language->setGeometry(7, 124, 250, 22);
    language->setItemHeight(14);
    // The list is kept in alphabetical order; nothing is ever added to it.
    language->addItems({QStringLiteral("Allemand"), QStringLiteral("Anglais"),
                        QStringLiteral("Espagnol"), QStringLiteral("Italien")});
    language->setCurrentIndex(-1);

    QWidget::setTabOrder(Author, Valider);
    QWidget::setTabOrder(Valider, Annuler);
    QWidget::setTabOrder(Annuler, project);
    QWidget::setTabOrder(project, language);

    // Key preview: a key press reaches FormKeyDown through the control that receives it first
    // (never through the dialog itself, so that a key passed on upwards is not seen twice).
    for (QWidget *control : std::initializer_list<QWidget *>{
             Author, Valider, Annuler, project, language, project->view(), language->view()})
        control->installEventFilter(this);

    connect(Valider, &QPushButton::clicked, this, &TFInfo::ValiderClick);
    connect(Annuler, &QPushButton::clicked, this, &TFInfo::AnnulerClick);

    Author->setFocus();
}

void TFInfo::ValiderClick()
{
    done(ResultOk);
}

void TFInfo::AnnulerClick()
{
    done(ResultCancel);
}

void TFInfo::reject()
{
    done(ResultCancel);
}

void TFInfo::FormKeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Escape)
        done(ResultCancel);
}

bool TFInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        int key = keyEvent->key();
        FormKeyDown(watched, key, keyEvent->modifiers());
    }
    return QDialog::eventFilter(watched, event);
}

void TFInfo::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !event->modifiers()
        || (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Only a focused button acts on Enter; in the edit field or a combo box it does nothing.
        QWidget *focus = focusWidget();
        if (focus == Valider || focus == Annuler)
            static_cast<QPushButton *>(focus)->click();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape)
        return; // already handled by FormKeyDown
    QDialog::keyPressEvent(event);
}

// The project name of a listed path: the file name without its last extension
// ("Demo.beta.lng" gives "Demo.beta", ".lng" gives "").
static QString projectName(const QString &path)
{
    QString name = PathRules::ExtractFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

void TFInfo::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The dialog asks for no minimise box, but some window managers draw one anyway, and
    // minimising a modal dialog takes its main window along: both come back at once.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        QTimer::singleShot(0, this, [this] {
            if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr)
                main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            activateWindow();
        });
    }
}

bool EditProjectInfo(QString &Project, QString &Author, QString &Language,
                     const QString &ProgramFolder, QWidget *Parent)
{
    auto dialog = std::make_unique<TFInfo>(Parent);
    dialog->Author->setText(Author);
    dialog->language->setEditText(Language);

    QStringList paths;
    ListFiles(TLngProject::ReferenceFolder(ProgramFolder),
              QStringLiteral("*.lng"), &paths);
    for (QString &path : paths)
        path = projectName(path);
    // In the order a folder listing of the desktop shows them, not the directory's: accents
    // and case as a French reader sorts them, numbers by their value ("Projet2" before
    // "Projet10").
    QCollator order{QLocale(QLocale::French, QLocale::France)};
    order.setCaseSensitivity(Qt::CaseInsensitive);
    order.setNumericMode(true);
    std::stable_sort(paths.begin(), paths.end(), order);
    dialog->project->addItems(paths);
    dialog->project->setCurrentIndex(-1);

    dialog->project->setEditText(Project);
    if (dialog->project->currentText().isEmpty() && dialog->project->count() > 0)
        dialog->project->setEditText(dialog->project->itemText(0));

    if (dialog->exec() != TFInfo::ResultOk)
        return false;
    Author = dialog->Author->text();
    Language = dialog->language->currentText();
    Project = dialog->project->currentText();
    return true;
}
