#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A picture button drawn with a vertical gradient: the picture above its one-line caption.
class TXiButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TXiButton(QWidget *parent = nullptr);

    // The caption is the button's text(); the picture is drawn transparent through the colour
    // of its top-left pixel.
    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap FPicture;
};
