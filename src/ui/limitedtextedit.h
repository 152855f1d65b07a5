#pragma once

#include <QPlainTextEdit>

namespace aldmere {

// A multi-line box that, like a single-line one, takes at most maxLength characters.
class LimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LimitedTextEdit(int maxLength, QWidget *parent = nullptr);
    int maxLength() const { return m_maxLength; }
    // Untouched, exactly the text last set (a stored "\r\n" included).
    QString text() const;
    void setText(const QString &text);
    // A few lines tall, so that views with many such boxes fit on a screen.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void textEdited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int room() const;
    int m_maxLength;
    int m_loadedLength = 0;
    QString m_loaded; // as stored
    QString m_shown;  // as the box holds it: the document keeps "\n" only
};

} // namespace aldmere
