// The about view: its texts, the picture that turns, and closing.

#include "aboutview.h"
#include "picturebox.h"
#include "startupfixture.h"
#include "testclasses.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace aldmere;

class AboutViewTest : public QObject
{
    Q_OBJECT

private slots:
    void turnsBetweenTheTwoPictures_data();
    void turnsBetweenTheTwoPictures();
    void closes();
};

// Each row names which picture files exist; the view keeps two places either way, and each place
// is reported as filled or empty.
void AboutViewTest::turnsBetweenTheTwoPictures_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");

    QTest::newRow("both") << QStringList{"aldmere.svg", "compass.svg"} << true << true;
    QTest::newRow("one missing") << QStringList{"aldmere.svg"} << true << false;
    QTest::newRow("none") << QStringList() << false << false;
}

void AboutViewTest::turnsBetweenTheTwoPictures()
{
    QFETCH(QStringList, files);
    QFETCH(bool, first);
    QFETCH(bool, second);

    // Each file present is the same small teal SVG; for the "none" row the temporary folder stays
    // empty.
    QTemporaryDir dir;
    for (const QString &file : files)
        test::writeFile(dir.filePath(file), test::svgPicture("teal"));
    AboutView view(dir.path());
    PictureBox *picture = view.picture();
    // The count stays two even with files missing, and turnPicture() steps 0, 1, 0, so it
    // alternates between the places even when one is empty.
    QCOMPARE(picture->pictureCount(), 2);
    QCOMPARE(picture->hasPicture(0), first);
    QCOMPARE(picture->hasPicture(1), second);
    QCOMPARE(picture->current(), 0);
    view.turnPicture();
    QCOMPARE(picture->current(), 1);
    view.turnPicture();
    QCOMPARE(picture->current(), 0);
    // Painting an empty place does no harm.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    picture->grab();
}

// Checks the title, the Close caption with its & mnemonic and the accessible name without it, then
// makes a real click: the view is hidden and its result is Accepted.
void AboutViewTest::closes()
{
    QTemporaryDir dir;
    AboutView view(dir.path());
    QCOMPARE(view.windowTitle(), "About Aldmere");
    QCOMPARE(view.closeButton()->text(), "&Close");
    QCOMPARE(view.closeButton()->accessibleName(), "Close");
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::mouseClick(view.closeButton(), Qt::LeftButton);
    QCOMPARE(view.isVisible(), false);
    QCOMPARE(view.result(), int(QDialog::Accepted));
}

ALDMERE_TEST_CLASS(AboutViewTest);

#include "tst_aboutview.moc"
