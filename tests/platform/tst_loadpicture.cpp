// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/apperror.h"
#include "core/io/picturefile.h"
#include "platform/loadpicture.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace carnea;

// Checks that LoadPicture recognises pictures by their content and that whatever it cannot load
// ends in an AppError with the expected number. initTestCase has to succeed first: it encodes one
// 40 by 30 image into byte arrays, reads a GIF from the source tree and fills the temporary folder
// with the files that are later opened by name. The _data methods derive whole and damaged
// variants from those arrays, which the tests write with put and load again. One test skips the
// disk and asks picturefile directly about the prefixes of each picture.
class TestLoadPicture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldReadPicturesByContent_data();
    void shouldReadPicturesByContent();
    void shouldGiveTheErrorNumbers_data();
    void shouldGiveTheErrorNumbers();
    void shouldRefuseDamagedPictures_data();
    void shouldRefuseDamagedPictures();
    void shouldTellWholeFilesAtEveryCut_data();
    void shouldTellWholeFilesAtEveryCut();
    void shouldGiveThePermissionError();

private:
    QString put(const QString &name, const QByteArray &data);
    QTemporaryDir m_dir;
    QByteArray m_bmp, m_jpeg, m_progressive, m_png, m_gif;
};

namespace {

// Encodes into memory. A writer that fails gives an empty array, which the size check in
// initTestCase turns into a failure.
QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image) ? out : QByteArray();
}

// The offset halfway into the longest scan of a JPEG (the bytes after a
// start-of-scan header up to the next marker).
qsizetype middleOfLongestScan(const QByteArray &jpeg)
{
    // Stays -1 if there is no start-of-scan marker or no scan holds any data; the caller checks
    // for that.
    qsizetype best = -1, bestLength = 0;
    // FF DA starts a scan. A progressive JPEG has several, so the search goes on behind each one
    // found.
    for (qsizetype at = jpeg.indexOf("\xFF\xDA"); at >= 0; at = jpeg.indexOf("\xFF\xDA", at + 2)) {
        // The two bytes behind the marker are the big-endian length of the scan header, themselves
        // included. For a marker at 600 with length bytes 00 0C the data starts at 600 + 2 + 12 =
        // 614.
        const qsizetype start = at + 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]));
        qsizetype end = start;
        // Inside scan data FF is followed by 00, a stuffed byte, or by a restart marker D0 to D7,
        // which the mask F8 folds into D0. Any other pair ends the scan. Testing end + 1 keeps the
        // second byte within the array.
        while (end + 1 < jpeg.size()
               && !(uchar(jpeg[end]) == 0xFF && jpeg[end + 1] != 0 && (uchar(jpeg[end + 1]) & 0xF8) != 0xD0))
            ++end;
        if (end - start > bestLength) {
            bestLength = end - start;
            // A scan of 300 bytes that starts at 614 gives 764.
            best = start + (end - start) / 2;
        }
    }
    return best;
}

} // namespace

// Returns the path, or an empty string if the write failed, so that one check on the result covers
// both.
QString TestLoadPicture::put(const QString &name, const QByteArray &data)
{
    const QString path = m_dir.filePath(name);
    return test::writeFile(path, data) ? path : QString();
}

void TestLoadPicture::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 10, 10));
    // The white line runs from (0, 0) to (39, 29); x * 29 / 39 stays below the height of 30 for
    // each x.
    for (int x = 0; x < 40; ++x)
        image.setPixel(x, x * 29 / 39, qRgb(255, 255, 255)); // detail, so the data is not trivially short
    m_bmp = encoded(image, "bmp");
    m_jpeg = encoded(image, "jpeg");
    m_progressive = encoded(image, "jpeg", true);
    m_png = encoded(image, "png");
    m_gif = test::readFile(QStringLiteral(CARNEA_SOURCE_DIR "/tests/platform/data/panel.gif"));
    // Stops the run if an encoder gave an empty array. More than 200 bytes also makes sure that
    // later cuts, such as the first 100 bytes, really take something away.
    for (const QByteArray *d : {&m_bmp, &m_jpeg, &m_progressive, &m_png, &m_gif})
        QVERIFY(d->size() > 200);

    QVERIFY(!put(QStringLiteral("a.bmp"), m_bmp).isEmpty());
    QVERIFY(!put(QStringLiteral("a.jpg"), m_jpeg).isEmpty());
    // A BMP under a JPEG name: the content decides.
    QVERIFY(!put(QStringLiteral("really-bmp.jpg"), m_bmp).isEmpty());
    QVERIFY(!put(QStringLiteral("text.bmp"), "not a picture\n").isEmpty());
    QVERIFY(!put(QStringLiteral("empty.gif"), QByteArray()).isEmpty());
    // 20 bytes hold the 14-byte file header but end inside the info header, so the signature is
    // right and the rest is missing.
    QVERIFY(!put(QStringLiteral("cut.bmp"), m_bmp.left(20)).isEmpty());
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.bmp")));
    // A plain blocking open of a FIFO that nobody writes to would hang; the error table expects
    // number 75 instead.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("fifo.bmp"))).constData(), 0644), 0);
    // Reading /dev/zero to its end would never finish. The link to a.bmp below is the counterpart:
    // links as such must load.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_dir.filePath(QStringLiteral("zero.bmp"))));
    QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("a.bmp")), m_dir.filePath(QStringLiteral("link.bmp"))));
    {
        QFile big(m_dir.filePath(QStringLiteral("big.bmp")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QCOMPARE(big.write(m_bmp), m_bmp.size());
        // The file begins as a valid BMP and is one byte over the cap, so its size alone gets it
        // refused.
        QVERIFY(big.resize(kMaxPictureFileBytes + 1)); // sparse
    }
}

void TestLoadPicture::shouldReadPicturesByContent_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("bmp") << m_bmp;
    QTest::newRow("jpeg") << m_jpeg;
    QTest::newRow("progressive jpeg") << m_progressive;
    QTest::newRow("png") << m_png;
    QTest::newRow("gif") << m_gif;
    QTest::newRow("gif without its trailer") << m_gif.chopped(1);
    // Bytes behind the end marker do not make a JPEG damaged.
    QTest::newRow("jpeg with bytes after its end") << m_jpeg + QByteArray(100, 'x');
    QByteArray noFileSize = m_bmp;
    // Bytes 2 to 5 are the file size field of a BMP.
    noFileSize.replace(2, 4, QByteArray(4, '\0')); // some writers leave the file size 0
    QTest::newRow("bmp without its file size") << noFileSize;
}

void TestLoadPicture::shouldReadPicturesByContent()
{
    QFETCH(QByteArray, data);
    // Every name is misleading: only the content counts.
    const QImage image = LoadPicture(put(QStringLiteral("picture.txt"), data));
    QCOMPARE(image.size(), QSize(40, 30));
    // The white line passes x = 5 at y = 3, so in the encoded images this pixel has the fill's red
    // of 200; the limit of 150 leaves room for JPEG loss.
    QVERIFY(qRed(image.pixel(5, 25)) > 150);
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
    QTest::newRow("fifo") << QStringLiteral("fifo.bmp") << 75;
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero.bmp") << 75;
    QTest::newRow("over the size cap") << QStringLiteral("big.bmp") << 7;
    // 0 means that no error is expected.
    QTest::newRow("link to a picture") << QStringLiteral("link.bmp") << 0;
}

void TestLoadPicture::shouldGiveTheErrorNumbers()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    try {
        const QImage image = LoadPicture(m_dir.filePath(name));
        // Reached only if nothing was thrown, so it passes for the row with 0 and fails for a row
        // whose error did not come.
        QCOMPARE(0, number);
        QCOMPARE(image.size(), QSize(40, 30));
    } catch (const AppError &e) {
        QCOMPARE(e.number(), number);
    }
}

void TestLoadPicture::shouldRefuseDamagedPictures_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("bmp cut after 100 bytes") << m_bmp.left(100);
    QTest::newRow("bmp one byte short") << m_bmp.chopped(1);
    // 54 bytes are the two BMP headers, 14 and 40, without a single pixel.
    QTest::newRow("bmp headers only") << m_bmp.left(54);
    QTest::newRow("jpeg cut in half") << m_jpeg.left(m_jpeg.size() / 2);
    QTest::newRow("jpeg without its end marker") << m_jpeg.chopped(2);
    QTest::newRow("progressive jpeg cut in half") << m_progressive.left(m_progressive.size() / 2);
    QTest::newRow("gif cut in half") << m_gif.left(m_gif.size() / 2);
    // 13 bytes are the 6-byte signature and the 7-byte screen descriptor.
    QTest::newRow("gif header only") << m_gif.left(13);
    QTest::newRow("png cut in half") << m_png.left(m_png.size() / 2);
    // The IEND chunk is 12 bytes long: length, type and checksum, with no data.
    QTest::newRow("png without IEND") << m_png.chopped(12);
    // This picture and the XPM below are whole, but their formats are refused, with the same
    // number as damage.
    QTest::newRow("three-line pbm") << QByteArray("P1\n2 2\n0 1 1 0\n");
    QTest::newRow("xpm") << QByteArray("/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #FF0000\", \"a\"};\n");
    QTest::newRow("signature only") << QByteArray("GIF89a");
    QByteArray wrongWidth = m_bmp;
    // Byte 18 is the lowest byte of the little-endian width, which goes from 40 to 255.
    wrongWidth[18] = char(0xFF); // rows wider than the data
    QTest::newRow("bmp rows beyond the data") << wrongWidth;
    QByteArray garbled = m_jpeg;
    // Bytes 4 and 5 hold the big-endian length of the first segment, here set to 0x7FFF, or 32767.
    garbled[4] = char(0x7F); // first segment's length runs past the end
    garbled[5] = char(0xFF);
    QTest::newRow("jpeg segment past the end") << garbled;
    // An end marker put behind a cut scan makes the structure whole; the
    // scan still lacks its blocks.
    const QByteArray end("\xFF\xD9", 2);
    const qsizetype cut = middleOfLongestScan(m_jpeg);
    const qsizetype progressiveCut = middleOfLongestScan(m_progressive);
    // The rows below need a cut inside a scan; -1 would mean that none was found.
    QVERIFY(cut > 0 && progressiveCut > 0);
    QTest::newRow("jpeg cut inside its scan, end marker added") << m_jpeg.left(cut) + end;
    QTest::newRow("progressive jpeg cut inside a scan, end marker added") << m_progressive.left(progressiveCut) + end;
    // All bytes of the picture are present, but the scan is already ended by a marker in its
    // middle.
    QTest::newRow("jpeg with a stray end marker inside its scan") << m_jpeg.left(cut) + end + m_jpeg.mid(cut);
}

void TestLoadPicture::shouldRefuseDamagedPictures()
{
    QFETCH(QByteArray, data);
    // The name says BMP for each format, so it cannot help to recognise the data.
    const QString path = put(QStringLiteral("damaged.bmp"), data);
    try {
        LoadPicture(path);
        QFAIL("a damaged file was taken for a picture");
    } catch (const AppError &e) {
        QCOMPARE(e.number(), 481);
    }
}

void TestLoadPicture::shouldTellWholeFilesAtEveryCut_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("bmp") << m_bmp;
    QTest::newRow("jpeg") << m_jpeg;
    QTest::newRow("progressive jpeg") << m_progressive;
    QTest::newRow("png") << m_png;
    QTest::newRow("gif") << m_gif;
}

void TestLoadPicture::shouldTellWholeFilesAtEveryCut()
{
    // Every prefix of a picture is incomplete, except that a GIF may lack
    // its one-byte trailer.
    QFETCH(QByteArray, data);
    const picturefile::Format format = picturefile::formatOf(data);
    QVERIFY(format != picturefile::Format::None);
    // Without this check, an isComplete that refused everything would pass the loop below.
    QVERIFY(picturefile::isComplete(data, format));
    // For a GIF of 900 bytes the loop tests cuts of 0 to 898 bytes; the cut of 899, which lacks
    // just the trailer, is left out.
    const qsizetype whole = format == picturefile::Format::Gif ? data.size() - 1 : data.size();
    for (qsizetype n = 0; n < whole; ++n) {
        if (picturefile::isComplete(data.left(n), format))
            QFAIL(qPrintable(QStringLiteral("a cut after %1 of %2 bytes is taken as whole").arg(n).arg(data.size())));
    }
}

void TestLoadPicture::shouldGiveThePermissionError()
{
    const QString path = put(QStringLiteral("locked.bmp"), m_bmp);
    QVERIFY(test::makeUnreadable(path));
    // Stays 0 if nothing is thrown, which then fails against 70.
    int number = 0;
    {
        // A privileged user can read a file whatever its mode, so the load has to run while user
        // is in scope.
        test::WithoutPrivileges user;
        if (!user.ok())
            QSKIP("cannot leave the privileged user");
        try {
            LoadPicture(path);
        } catch (const AppError &e) {
            number = e.number();
        }
    }
    QCOMPARE(number, 70);
}

QTEST_MAIN(TestLoadPicture)
#include "tst_loadpicture.moc"
