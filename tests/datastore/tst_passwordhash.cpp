// The stored form of passwords: what verifies, what never does, and the length
// the login needs before it computes any hash.

#include "passwordhash.h"
#include "testclasses.h"

#include <QTest>

using namespace aldmere;

class PasswordHashTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a stored form with a typed password and says whether they verify.
    void verify_data();
    void verify();
    void storedLength_data();
    void storedLength();
    void saltedSoTwoStoresDiffer();
};

void PasswordHashTest::verify_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("expected");

    // Stored forms are made once, while the rows are built.
    const QString abc = PasswordHash::make("abc");
    const QString empty = PasswordHash::make("");
    const QString spaced = PasswordHash::make("Fire Door 7");
    QTest::newRow("correct") << abc << "abc" << true;
    QTest::newRow("wrong, same length") << abc << "abd" << false;
    QTest::newRow("wrong length, longer") << abc << "abcd" << false;
    QTest::newRow("wrong length, prefix") << abc << "ab" << false;
    // Verification is case sensitive, unlike the Like patterns.
    QTest::newRow("case matters") << abc << "ABC" << false;
    QTest::newRow("empty password, empty typed") << empty << "" << true;
    // A single blank does not equal the empty password.
    QTest::newRow("empty password, blank typed") << empty << " " << false;
    QTest::newRow("blanks and digits") << spaced << "Fire Door 7" << true;
    QTest::newRow("blanks count") << spaced << "FireDoor 7 " << false;

    // Nothing without our scheme ever verifies, the password in the clear least of all.
    QTest::newRow("plaintext") << "abc"
                               << "abc" << false;
    QTest::newRow("empty stored, empty typed") << ""
                                               << "" << false;
    // section(':', 2) keeps everything after the second colon, which is the hash without its
    // scheme and length prefix. On its own it must not verify.
    QTest::newRow("bare libsodium string") << abc.section(':', 2) << "abc" << false;
    // The recorded length is raised to 4 and "abcd" typed, so matching the length alone never
    // passes; the hash still has to agree.
    QTest::newRow("length altered") << QString(abc).replace("argon2id:3:", "argon2id:4:") << "abcd" << false;
    // The scheme prefix is compared with case.
    QTest::newRow("scheme in other case") << QString(abc).replace("argon2id:", "ARGON2ID:") << "abc" << false;
    // The last four characters are replaced, which damages the hash.
    QTest::newRow("hash damaged") << abc.left(abc.size() - 4) + "AAAA"
                                  << "abc" << false;
}

void PasswordHashTest::verify()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, expected);

    QCOMPARE(PasswordHash::verify(stored, typed), expected);
}

void PasswordHashTest::storedLength_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");

    // storedLength reads the password length that make() records, so the login can test it before
    // any hash is computed.
    QTest::newRow("three") << PasswordHash::make("abc") << 3;
    QTest::newRow("empty") << PasswordHash::make("") << 0;
    QTest::newRow("twenty") << PasswordHash::make(QString(20, 'x')) << 20;
    // -1 means the text is not in the stored form.
    QTest::newRow("plaintext") << "abc" << -1;
    QTest::newRow("empty text") << "" << -1;
    // A length with nothing after it is rejected.
    QTest::newRow("no hash after the length") << "argon2id:3:" << -1;
    // The length must be plain digits; a sign makes it invalid.
    QTest::newRow("signed length") << "argon2id:+3:$argon2id$v=19$m=65536,t=2,p=1$x$y" << -1;
    // Only the argon2id prefix is accepted.
    QTest::newRow("other scheme") << "pbkdf2:3:$argon2id$v=19$m=65536,t=2,p=1$x$y" << -1;
}

void PasswordHashTest::storedLength()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);

    QCOMPARE(PasswordHash::storedLength(stored), expected);
}

void PasswordHashTest::saltedSoTwoStoresDiffer()
{
    const QString first = PasswordHash::make("abc");
    const QString second = PasswordHash::make("abc");
    // Two stores of the same password differ, because each one is salted.
    QCOMPARE_NE(first, second);
    // 21 characters are the scheme "argon2id:" (9), the length "3:" (2) and "$argon2id$" (10).
    QCOMPARE(first.left(21), "argon2id:3:$argon2id$");
    QCOMPARE(second.left(21), "argon2id:3:$argon2id$");
}

ALDMERE_TEST_CLASS(PasswordHashTest);

#include "tst_passwordhash.moc"
