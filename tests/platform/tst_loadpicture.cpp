#include "core/apperror.h"
#include "platform/loadpicture.h"
#include "testsupport.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace carnea;

class TestLoadPicture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldReadPicturesByContent_data();
    void shouldReadPicturesByContent();
    void shouldGiveTheErrorNumbers_data();
    void shouldGiveTheErrorNumbers();

private:
    QTemporaryDir m_dir;
};

void TestLoadPicture::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 10, 10));
    QVERIFY(image.save(m_dir.filePath(QStringLiteral("a.bmp")), "BMP"));
    QVERIFY(image.save(m_dir.filePath(QStringLiteral("a.jpg")), "JPEG"));
    // A BMP under a JPEG name: the content decides.
    QVERIFY(image.save(m_dir.filePath(QStringLiteral("really-bmp.jpg")), "BMP"));
    QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("text.bmp")), "not a picture\n"));
    QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("empty.gif")), QByteArray()));
    QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("cut.bmp")),
                            test::readFile(m_dir.filePath(QStringLiteral("a.bmp"))).left(20)));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.bmp")));
}

void TestLoadPicture::shouldReadPicturesByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("bmp") << QStringLiteral("a.bmp");
    QTest::newRow("jpeg") << QStringLiteral("a.jpg");
    QTest::newRow("bmp named jpg") << QStringLiteral("really-bmp.jpg");
}

void TestLoadPicture::shouldReadPicturesByContent()
{
    QFETCH(QString, name);
    const QImage image = LoadPicture(m_dir.filePath(name));
    QCOMPARE(image.size(), QSize(40, 30));
    QVERIFY(qRed(image.pixel(5, 5)) > 150);
}

void TestLoadPicture::shouldGiveTheErrorNumbers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("text") << QStringLiteral("text.bmp") << 481;
    QTest::newRow("empty") << QStringLiteral("empty.gif") << 481;
    QTest::newRow("cut short") << QStringLiteral("cut.bmp") << 481;
    QTest::newRow("missing file") << QStringLiteral("gone.bmp") << 53;
    QTest::newRow("missing folder") << QStringLiteral("no/where/x.bmp") << 76;
    QTest::newRow("folder") << QStringLiteral("folder.bmp") << 75;
}

void TestLoadPicture::shouldGiveTheErrorNumbers()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    try {
        LoadPicture(m_dir.filePath(name));
        QFAIL("no error");
    } catch (const AppError &e) {
        QCOMPARE(e.number(), number);
    }
}

QTEST_MAIN(TestLoadPicture)
#include "tst_loadpicture.moc"
