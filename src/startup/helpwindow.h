#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace aldmere {

class Messenger;

// The help window: the program's help file (HTML, under the file name the
// data directory carries, aldmere32.hlp) and a page on using the window itself.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    // helpFile: what Contents shows, normally helpFilePath() of the data directory.
    HelpWindow(Messenger &messenger, const QString &helpFile, QWidget *parent = nullptr);

    static QString helpFileName() { return QStringLiteral("aldmere32.hlp"); }
    // The help file of a data directory, found without regard to letter case.
    static QString helpFilePath(const QString &dataDirectory);

    // Help > Contents: shows the help file; a missing file gives a message and false.
    bool showContents();
    QString helpFile() const { return m_helpFile; }
    // Help > How to use help.
    void showHowToUse();
    // The help file at the page on `anchor` (none: its start); false as showContents().
    bool showPage(const QString &anchor);
    QString page() const;
    // Shows the window in front, whole on the screen it is on.
    void present();

    // The page of the help on the window named `objectName`; empty when the
    // help has none of its own.
    static QString pageFor(const QString &objectName);

    QTextBrowser *browser() const { return m_browser; }
    static QString howToUseHtml();

private:
    Messenger &m_messenger;
    QString m_helpFile;
    QTextBrowser *m_browser;
    QPushButton *m_contents;
    QPushButton *m_back;
    QPushButton *m_forward;
    QPushButton *m_howTo;
};

} // namespace aldmere
