#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace aldmere {

// The meter from 0 to 100 with its caption word, shown only during long steps.
class ProgressGauge : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressGauge(QWidget *parent = nullptr);
    void step(const QString &caption, int value);
    void setCaption(const QString &caption);
    void setValue(int value);
    void finish(); // hides the gauge
    QString caption() const;
    int value() const;

private:
    QElapsedTimer m_shown;
    QLabel *m_caption;
    QProgressBar *m_bar;
};

} // namespace aldmere
