#pragma once

#include <QLineEdit>

class QLabel;

// An edit field that carries its own caption: the label stands on the same parent, left-aligned
// with the field and LabelSpacing pixels above it, and follows the field when it moves.
class TLabeledEdit : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int LabelSpacing = 3;

    // The label is made on parent, which must be given.
    explicit TLabeledEdit(QWidget *parent);

    QLabel *EditLabel() const { return FEditLabel; }

    // Sets the caption and its size; its place is derived from the field's.
    void setLabel(const QString &caption, int width, int height);

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    void placeLabel();

    QLabel *FEditLabel;
};
