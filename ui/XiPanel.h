#pragma once

#include <QWidget>

// A panel filled with a vertical gradient, its caption centred on one line, in a raised frame.
class TXiPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TXiPanel(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return FCaption; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FCaption;
};
