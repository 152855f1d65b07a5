/*
 * Shows the program's help file, an HTML document kept under the data directory, in a text browser
 * with Contents, Back, Forward and How to use help buttons. The Back and Forward buttons drive the
 * browser's own history and are enabled or disabled by its availability signals. showPage first
 * checks that the file exists, reporting a missing file through the messenger, then loads it with
 * an optional anchor. pageFor turns a window's object name into such an anchor. present sizes and
 * centres the window before and after showing it.
 */
#include "helpwindow.h"

#include "commandbutton.h"
#include "datadirectory.h"
#include "messenger.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace aldmere {

// The browser and buttons are parented to the window, so Qt deletes them with it.
HelpWindow::HelpWindow(Messenger &messenger, const QString &helpFile, QWidget *parent)
    : QWidget(parent, Qt::Window), m_messenger(messenger), m_helpFile(helpFile), m_browser(new QTextBrowser(this)),
      m_contents(newCommandButton(QStringLiteral("&Contents"), this)),
      m_back(newCommandButton(QStringLiteral("&Back"), this)),
      m_forward(newCommandButton(QStringLiteral("&Forward"), this)),
      m_howTo(newCommandButton(QStringLiteral("&How to use help"), this))
{
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(QStringLiteral("Aldmere Help"));
    resize(640, 520);
    m_browser->setAccessibleName(QStringLiteral("Help"));
    // Links to outside addresses go to the system's browser instead of replacing the help page.
    m_browser->setOpenExternalLinks(true);

    connect(m_contents, &QPushButton::clicked, this, &HelpWindow::showContents);
    connect(m_howTo, &QPushButton::clicked, this, &HelpWindow::showHowToUse);
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    // The browser signals only when history availability changes, so each button's enabled state
    // follows the history exactly.
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);
    // Nothing is shown yet and there is no history, so both buttons start disabled; no signal
    // would disable them otherwise.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    // A plain window does not close on Escape by itself, so the shortcut is bound here.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_contents);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch();
    buttons->addWidget(m_howTo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
}

// Returns the first file, in name order, whose name matches helpFileName() in any letter case.
// When none matches, it returns the path the file would have, so showPage's message names where it
// belongs. An empty files folder gives an empty path, which showPage also reports as missing.
QString HelpWindow::helpFilePath(const QString &dataDirectory)
{
    const QString folder = DataDirectory(dataDirectory).filesFolder();
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(helpFileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return dir.filePath(helpFileName());
}

// Unknown names give an empty text, which showPage treats as the start of the help; for example
// "EInjury" gives "event" and "Main" gives "".
QString HelpWindow::pageFor(const QString &objectName)
{
    static const QHash<QString, QString> pages{
        {QStringLiteral("HDetail"), QStringLiteral("human")},    {QStringLiteral("Human"), QStringLiteral("human")},
        {QStringLiteral("HAss"), QStringLiteral("human")},       {QStringLiteral("Training"), QStringLiteral("human")},
        {QStringLiteral("Hazard"), QStringLiteral("risk")},      {QStringLiteral("Risk"), QStringLiteral("risk")},
        {QStringLiteral("FMEA"), QStringLiteral("actions")},     {QStringLiteral("ActionEdit"), QStringLiteral("actions")},
        {QStringLiteral("COSHH"), QStringLiteral("coshh")},      {QStringLiteral("EDetail"), QStringLiteral("event")},
        {QStringLiteral("EInjury"), QStringLiteral("event")},    {QStringLiteral("EWitness"), QStringLiteral("event")},
        {QStringLiteral("EInvest"), QStringLiteral("event")},    {QStringLiteral("ListE"), QStringLiteral("event")},
        {QStringLiteral("Compass"), QStringLiteral("event")},    {QStringLiteral("Potential Loss"), QStringLiteral("event")},
        {QStringLiteral("OLEForm"), QStringLiteral("objects")},  {QStringLiteral("Printing"), QStringLiteral("reports")},
        {QStringLiteral("PrintUser"), QStringLiteral("reports")}, {QStringLiteral("ListReports"), QStringLiteral("reports")},
        {QStringLiteral("USER"), QStringLiteral("setup")},       {QStringLiteral("EDITOR"), QStringLiteral("lists")},
        {QStringLiteral("ListD"), QStringLiteral("lists")},      {QStringLiteral("ListH"), QStringLiteral("lists")},
        {QStringLiteral("ListLink"), QStringLiteral("lists")},   {QStringLiteral("frmcal"), QStringLiteral("dates")},
    };
    return pages.value(objectName);
}

// The anchor is the fragment of the URL the browser last loaded.
QString HelpWindow::page() const { return m_browser->source().fragment(); }

void HelpWindow::present()
{
    // The frame is known once the window is shown, so it is fitted again then.
    auto fit = [this] {
        // The window is fitted to the screen of its parent when it has one, otherwise to its own.
        QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
        const QRect room = screen->availableGeometry();
        // The frame too: a title bar above the screen's top cannot be reached.
        const QSize frame = frameGeometry().size() - geometry().size();
        // Only shrinks: with 1280x720 free and a 16x39 frame the limit is 1264x681, so 640x520
        // stays as it is.
        resize(size().boundedTo(room.size() - frame));
        QRect wanted(QPoint(), size() + frame);
        wanted.moveCenter(parentWidget() ? parentWidget()->window()->frameGeometry().center() : room.center());
        // right() is left() + width() - 1, hence the + 1. With a room from 0 to 1279 and a frame
        // 656 wide, the left edge is held between 0 and 624.
        wanted.moveLeft(qBound(room.left(), wanted.left(), room.right() - wanted.width() + 1));
        wanted.moveTop(qBound(room.top(), wanted.top(), room.bottom() - wanted.height() + 1));
        // For a top-level window move() places the frame's top-left corner, which is what wanted
        // measures.
        move(wanted.topLeft());
    };
    fit();
    show();
    fit();
    // Raising and activating brings an already open window to the front as well.
    raise();
    activateWindow();
}

bool HelpWindow::showContents() { return showPage(QString()); }

bool HelpWindow::showPage(const QString &anchor)
{
    const QString &helpFile = m_helpFile;
    // isFile() is false both for a missing path and for a directory.
    if (!QFileInfo(helpFile).isFile()) {
        m_messenger.info(QStringLiteral("The help file %1 was not found. Copy aldmere32.hlp from another "
                                        "installation into the data directory to have help again.")
                             .arg(QDir::toNativeSeparators(helpFile)));
        return false;
    }
    // Links and pictures of the help lie beside it.
    m_browser->setSearchPaths({QFileInfo(helpFile).absolutePath()});
    // An absolute file URL lets relative links in the help resolve against the file's own folder.
    QUrl url = QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath());
    // With no anchor the URL has no fragment, so the browser shows the start of the file.
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    // The .hlp name tells Qt nothing, so the kind is given.
    m_browser->setSource(url, QTextDocument::HtmlResource);
    return true;
}

void HelpWindow::showHowToUse()
{
    // The page is built in, so it can be shown even when the help file is missing.
    m_browser->setHtml(howToUseHtml());
}

QString HelpWindow::howToUseHtml()
{
    return QStringLiteral(
        "<h2>How to use help</h2>"
        "<p>The help window shows the Aldmere help pages. Underlined words are links: click one to go to the page "
        "it names.</p>"
        "<h3>Finding your way</h3>"
        "<ul>"
        "<li><b>Contents</b> goes back to the first page of the help, which lists every subject.</li>"
        "<li><b>Back</b> returns to the page you saw before; <b>Forward</b> goes the other way again.</li>"
        "<li><b>How to use help</b> shows this page.</li>"
        "</ul>"
        "<h3>Reading and copying</h3>"
        "<ul>"
        "<li>Scroll with the mouse wheel, the scroll bar or the Page Up and Page Down keys.</li>"
        "<li>Press Tab to move from link to link and Enter to follow the one marked.</li>"
        "<li>Select text with the mouse and press Ctrl+C to copy it, for instance into a report.</li>"
        "<li>Hold Ctrl and turn the mouse wheel to make the text larger or smaller.</li>"
        "</ul>"
        "<p>The help window stays open beside Aldmere while you work, so you can follow the steps as you go. Close "
        "it when you no longer need it.</p>");
}

} // namespace aldmere
