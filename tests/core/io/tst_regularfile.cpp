// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/regularfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace carnea;

// Checks that reading and opening accept regular files, directly or through a link, and turn down
// everything else with a specific error. initTestCase builds one entry of each kind in a temporary
// folder, and the tables then pair those paths with the expected FileReadError. The remaining
// tests cover size limits, a misleading size, missing permission, partial reads and error texts.
// The bound socket stays open in m_socket until cleanupTestCase. Declaring the enum to QMetaType
// lets it be a column type in the tables.
Q_DECLARE_METATYPE(carnea::FileReadError)

class TestRegularFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void shouldReadOnlyRegularFiles_data();
    void shouldReadOnlyRegularFiles();
    void shouldOpenOnlyRegularFiles_data();
    void shouldOpenOnlyRegularFiles();
    void shouldRefuseSparseFileOverCapWithoutReadingIt();
    void shouldNotTrustReportedSize();
    void shouldReportPermissionDenied();
    void shouldReadPrefixOnly();
    void shouldDescribeErrors();

private:
    // Builds a path without touching the disk, so it also serves for names that must not exist,
    // such as "gone".
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
    // -1 means no socket was made, so cleanupTestCase closes nothing if the setup stopped earlier.
    int m_socket = -1;
};

void TestRegularFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(test::writeFile(path("ten"), "0123456789"));
    QVERIFY(test::writeFile(path("empty"), QByteArray()));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    // The pipe gets no writer. A plain blocking open for reading would wait for one without end,
    // so the FIFO rows also show that the functions return.
    QCOMPARE(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0644), 0);
    QVERIFY(QFile::link(path("ten"), path("link-to-ten")));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path("link-to-zero")));
    QVERIFY(QFile::link(path("fifo"), path("link-to-fifo")));
    // The target is not created, so the link itself exists while following it fails.
    QVERIFY(QFile::link(path("gone"), path("dangling")));

    // bind() is what creates the socket's entry in the folder. Nothing connects to it, so no
    // listen() is needed.
    m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(m_socket >= 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sock = QFile::encodeName(path("socket"));
    // Strictly less, because qstrcpy also copies the closing NUL: a path of n bytes needs n + 1 in
    // sun_path.
    QVERIFY(size_t(sock.size()) < sizeof addr.sun_path);
    qstrcpy(addr.sun_path, sock.constData());
    QCOMPARE(::bind(m_socket, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
}

void TestRegularFile::cleanupTestCase()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

void TestRegularFile::shouldReadOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<FileReadError>("error");
    QTest::addColumn<QByteArray>("data");
    const QByteArray ten("0123456789");
    QTest::newRow("regular") << path("ten") << qint64(100) << FileReadError::None << ten;
    // The cap is inclusive: ten bytes pass with a cap of 10. With 9 the result is TooLarge and no
    // data, not the first nine bytes.
    QTest::newRow("exactly the cap") << path("ten") << qint64(10) << FileReadError::None << ten;
    QTest::newRow("one over the cap") << path("ten") << qint64(9) << FileReadError::TooLarge << QByteArray();
    // Zero is a real limit and does not mean unlimited.
    QTest::newRow("cap of zero") << path("ten") << qint64(0) << FileReadError::TooLarge << QByteArray();
    // An empty file is a success. Its data looks like that of a failed read, so callers have to
    // look at the error to tell them apart.
    QTest::newRow("empty") << path("empty") << qint64(10) << FileReadError::None << QByteArray();
    QTest::newRow("link to regular") << path("link-to-ten") << qint64(100) << FileReadError::None << ten;
    QTest::newRow("missing") << path("gone") << qint64(100) << FileReadError::NotFound << QByteArray();
    QTest::newRow("dangling link") << path("dangling") << qint64(100) << FileReadError::NotFound << QByteArray();
    QTest::newRow("missing folder") << path("nowhere/ten") << qint64(100) << FileReadError::NotFound << QByteArray();
    // Here the system reports ENOTDIR, not ENOENT, since "ten" is a file, yet the caller is to see
    // the same NotFound.
    QTest::newRow("file as folder") << path("ten/x") << qint64(100) << FileReadError::NotFound << QByteArray();
    QTest::newRow("empty path") << QString() << qint64(100) << FileReadError::NotFound << QByteArray();
    QTest::newRow("folder") << path("folder") << qint64(100) << FileReadError::NotRegular << QByteArray();
    QTest::newRow("fifo") << path("fifo") << qint64(100) << FileReadError::NotRegular << QByteArray();
    QTest::newRow("link to fifo") << path("link-to-fifo") << qint64(100) << FileReadError::NotRegular << QByteArray();
    QTest::newRow("socket") << path("socket") << qint64(100) << FileReadError::NotRegular << QByteArray();
    // The file type has to decide before the content does: /dev/zero has no end and would
    // otherwise run into the cap, and /dev/null would pass for an empty file.
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << qint64(100) << FileReadError::NotRegular
                               << QByteArray();
    QTest::newRow("link to /dev/zero") << path("link-to-zero") << qint64(100) << FileReadError::NotRegular
                                       << QByteArray();
    QTest::newRow("/dev/null") << QStringLiteral("/dev/null") << qint64(100) << FileReadError::NotRegular
                               << QByteArray();
}

void TestRegularFile::shouldReadOnlyRegularFiles()
{
    QFETCH(QString, file);
    QFETCH(qint64, cap);
    QFETCH(FileReadError, error);
    QFETCH(QByteArray, data);
    const FileReadResult r = readRegularFile(file, cap);
    QCOMPARE(r.error, error);
    QCOMPARE(r.data, data);
    QCOMPARE(r.ok(), error == FileReadError::None);
}

void TestRegularFile::shouldOpenOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<FileReadError>("error");
    QTest::newRow("regular") << path("ten") << FileReadError::None;
    QTest::newRow("link to regular") << path("link-to-ten") << FileReadError::None;
    QTest::newRow("missing") << path("gone") << FileReadError::NotFound;
    QTest::newRow("folder") << path("folder") << FileReadError::NotRegular;
    QTest::newRow("fifo") << path("fifo") << FileReadError::NotRegular;
    QTest::newRow("link to /dev/zero") << path("link-to-zero") << FileReadError::NotRegular;
}

void TestRegularFile::shouldOpenOnlyRegularFiles()
{
    QFETCH(QString, file);
    QFETCH(FileReadError, error);
    QFile f;
    QCOMPARE(openRegularFile(f, file), error);
    QCOMPARE(f.isOpen(), error == FileReadError::None);
    if (f.isOpen()) {
        QVERIFY(!f.isWritable());
        // The rows that succeed all lead to "ten", so one literal is enough. Getting all ten bytes
        // also shows that opening left the position at the start.
        QCOMPARE(f.readAll(), QByteArray("0123456789"));
    }
}

void TestRegularFile::shouldRefuseSparseFileOverCapWithoutReadingIt()
{
    // 3 GB that take no disk space; reading them whole would take 3 GB of memory.
    const QString big = path("sparse");
    {
        // The inner block closes the file before it is read.
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The cast comes before the shift because 3 << 30 = 3221225472 does not fit a 32-bit int.
        QVERIFY(f.resize(qint64(3) << 30));
    }
    const FileReadResult r = readRegularFile(big, 1 << 20);
    QCOMPARE(r.error, FileReadError::TooLarge);
    QVERIFY(r.data.isEmpty());
    QVERIFY(QFile::remove(big));
}

void TestRegularFile::shouldNotTrustReportedSize()
{
    // A regular file whose size the system gives as 0 but that has content.
    QFile probe(QStringLiteral("/proc/self/status"));
    if (!probe.exists())
        QSKIP("no /proc on this system");
    const FileReadResult whole = readRegularFile(probe.fileName(), 1 << 20);
    QVERIFY(whole.ok());
    // The content has to be longer than the cap of 16 used next, or the second read would rightly
    // succeed.
    QVERIFY(whole.data.size() > 16);
    const FileReadResult capped = readRegularFile(probe.fileName(), 16);
    QCOMPARE(capped.error, FileReadError::TooLarge);
    QVERIFY(capped.data.isEmpty());
}

void TestRegularFile::shouldReportPermissionDenied()
{
    const QString locked = path("locked");
    QVERIFY(test::writeFile(locked, "secret"));
    QVERIFY(test::makeUnreadable(locked));
    FileReadResult r;
    // Assigned inside the block below. QSKIP leaves the whole function, so the comparison at the
    // end does not see it unset.
    FileReadError opened;
    {
        test::WithoutPrivileges user;
        // The privileged user can read a file whatever its mode bits say, so without leaving that
        // user the refusal could not be provoked.
        if (!user.ok())
            QSKIP("cannot leave the privileged user");
        r = readRegularFile(locked, 100);
        QFile f;
        opened = openRegularFile(f, locked);
    }
    QCOMPARE(r.error, FileReadError::PermissionDenied);
    // The system's error number is kept beside the general error.
    QCOMPARE(r.sysErrno, EACCES);
    QVERIFY(r.data.isEmpty());
    QCOMPARE(opened, FileReadError::PermissionDenied);
}

void TestRegularFile::shouldReadPrefixOnly()
{
    QFile f;
    QCOMPARE(openRegularFile(f, path("ten")), FileReadError::None);
    // Unlike the cap of readRegularFile, this limit is no error when the file is longer. Reading
    // goes on from the current position: 4 bytes give "0123", the next call gives the remaining
    // six, and a call at the end gives success with no data.
    FileReadResult r = readUpTo(f, 4);
    QVERIFY(r.ok());
    QCOMPARE(r.data, QByteArray("0123"));
    r = readUpTo(f, 100);
    QVERIFY(r.ok());
    QCOMPARE(r.data, QByteArray("456789"));
    r = readUpTo(f, 100);
    QVERIFY(r.ok());
    QVERIFY(r.data.isEmpty());
}

void TestRegularFile::shouldDescribeErrors()
{
    QCOMPARE(fileReadErrorText(FileReadError::NotRegular), QStringLiteral("not a regular file"));
    QCOMPARE(fileReadErrorText(FileReadError::PermissionDenied), QStringLiteral("permission denied"));
    // Only the fixed beginning is compared, which leaves the wording of the system's part open.
    QVERIFY(fileReadErrorText(FileReadError::ReadFailed, EIO).contains(QStringLiteral("cannot read: ")));
    QVERIFY(fileReadErrorText(FileReadError::None).isEmpty());
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
