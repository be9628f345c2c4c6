/*
 * Keeps a caption label, made on the field's parent, above the field and moving with it.
 */
#include "TLabeledEdit.h"

#include <QLabel>

TLabeledEdit::TLabeledEdit(QWidget *parent)
    : QLineEdit(parent)
    , FEditLabel(new QLabel(parent))
{
    FEditLabel->setBuddy(this);
}

void TLabeledEdit::setLabel(const QString &caption, int width, int height)
{
    FEditLabel->setText(caption);
    FEditLabel->resize(width, height);
    placeLabel();
}

void TLabeledEdit::placeLabel()
{
    // Uses the label's height, so setLabel resizes before placing.
    FEditLabel->move(x(), y() - FEditLabel->height() - LabelSpacing);
}

void TLabeledEdit::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    placeLabel();
}
