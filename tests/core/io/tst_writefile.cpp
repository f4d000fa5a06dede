// SPDX-License-Identifier: GPL-3.0-or-later
// The one write helper: the old file stays whole on every error, and a target
// that is no regular file is never replaced.
#include "core/io/writefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>

using namespace carnea;

namespace {

// Runs writeFileSafely and writeFilesSafely against real temporary folders and then inspects what
// is left on disk. put() prepares the old files and contents() reads them back, giving a marker
// text when a file cannot be opened so that a lost file is not taken for an empty one. Disk errors
// are simulated by a callback set with setWriteFaultForTesting, which stays in force until
// cleanup() clears it. Where the folder is listed afterwards, the listing has to hold the expected
// entries and no extra one.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed check returns from this helper only, not from the calling test, though the test still
// counts as failed. The file is closed on return, so the bytes are written out before the code
// under test runs.
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestWriteFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test function and every row. The callbacks capture local
    // variables by reference, so one left in place would use dead variables at the next write.
    void cleanup() { setWriteFaultForTesting({}); }

    void writesNewAndReplacesOldKeepingItsMode()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.hy3"));
        QVERIFY(writeFileSafely(path, "first").ok());
        QCOMPARE(contents(path), QByteArray("first"));
        // Sets the mode to 0600, so that the check below can tell a kept mode from the more open
        // one a new file usually gets.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(writeFileSafely(path, "second").ok());
        QCOMPARE(contents(path), QByteArray("second"));
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type bits that st_mode also carries.
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.hy3")});
    }

    void followsALinkToARegularFile()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.in4"));
        const QString link = dir.filePath(QStringLiteral("link.in4"));
        put(real, "old");
        QVERIFY(QFile::link(real, link));
        QVERIFY(writeFileSafely(link, "new").ok());
        // Had the link itself been replaced, the real file would still say "old" and the link
        // would now be an ordinary file. This check and the next rule out both.
        QCOMPARE(contents(real), QByteArray("new"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    void refusesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("link to a FIFO") << QStringLiteral("link");
    }
    void refusesWhatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        // Made for every row, also for the folder, so that the checks at the end hold for all
        // three.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QString path = fifo;
        if (kind == u"folder") {
            path = dir.filePath(QStringLiteral("sub"));
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        } else if (kind == u"link") {
            path = dir.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(fifo, path));
        }
        const FileWriteResult r = writeFileSafely(path, "data");
        QCOMPARE(r.error, FileWriteResult::Error::NotRegular);
        QCOMPARE(r.text(), QStringLiteral("exists and is not a regular file"));
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        // A replaced target would be a regular file by now, so this also shows that the link row
        // did not reach through and overwrite the FIFO.
        QVERIFY(S_ISFIFO(st.st_mode));
        // QDir::System is needed for a FIFO to be listed. The FIFO row has that one entry, the
        // other rows have the FIFO plus "sub" or "link"; one more would be a leftover.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot).size(),
                 kind == u"fifo" ? 1 : 2);
    }

    void aFailedWriteKeepsTheOldFileWhole_data()
    {
        QTest::addColumn<int>("err");
        QTest::addColumn<qint64>("after");
        QTest::newRow("disk full at once") << ENOSPC << qint64(0);
        QTest::newRow("disk full half-way") << ENOSPC << qint64(1);
        QTest::newRow("size limit") << EFBIG << qint64(0);
    }
    void aFailedWriteKeepsTheOldFileWhole()
    {
        QFETCH(int, err);
        QFETCH(qint64, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("12.hy3"));
        put(path, "old contents");
        int calls = 0;
        // A nonzero return makes the write fail with that error number, 0 lets it go on. With
        // after = 0 the first call fails; with after = 1 the first passes and the second fails, so
        // that row needs a write that asks at least twice.
        setWriteFaultForTesting([&](qint64) { return calls++ >= after ? err : 0; });
        const FileWriteResult r = writeFileSafely(path, QByteArray(1 << 20, 'x'));
        QCOMPARE(r.error, FileWriteResult::Error::Io);
        QCOMPARE(r.sysErrno, err);
        QVERIFY(!r.text().isEmpty());
        QCOMPARE(contents(path), QByteArray("old contents"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("12.hy3")});
    }

    // Files written together: a write that fails at any of them replaces
    // none, leaves no temporary file and names the file; without a fault
    // every one is replaced.
    void filesWrittenTogetherAreReplacedAllOrNone_data()
    {
        QTest::addColumn<int>("failing"); // -1: none
        QTest::newRow("none fails") << -1;
        QTest::newRow("the first fails") << 0;
        QTest::newRow("the third fails") << 2;
        QTest::newRow("the last fails") << 4;
    }
    void filesWrittenTogetherAreReplacedAllOrNone()
    {
        QFETCH(int, failing);
        QTemporaryDir dir;
        std::vector<std::pair<QString, QByteArrayView>> files;
        const QByteArray data = "new contents";
        QStringList names;
        for (int i = 0; i < 5; ++i) {
            names.append(QStringLiteral("f%1.csv").arg(i));
            put(dir.filePath(names.back()), "old " + QByteArray::number(i));
            // The view does not own the bytes, so data has to stay alive until writeFilesSafely
            // returns.
            files.emplace_back(dir.filePath(names.back()), QByteArrayView(data));
        }
        int calls = 0;
        // Hits a single call, counted from 0, and -1 matches none. The test takes the call number
        // as the file's index, which holds as long as each of these short files asks once.
        setWriteFaultForTesting([&](qint64) { return calls++ == failing ? ENOSPC : 0; });
        int failed = -1;
        const FileWriteResult r = writeFilesSafely(files, &failed);
        QCOMPARE(r.ok(), failing < 0);
        QCOMPARE(failed, failing);
        // With failing = 2, files 0 and 1 were already written without error when the fault came,
        // and still have to read "old 0" and "old 1". Replacing therefore cannot start before the
        // last file is written.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(contents(dir.filePath(names[i])), failing < 0 ? data : "old " + QByteArray::number(i));
        // entryList sorts by name, the order in which names was filled.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), names);
    }

    void aMissingFolderIsAnError()
    {
        QTemporaryDir dir;
        // The parent folder is not created for the caller; the system's ENOENT comes back as an Io
        // error.
        const FileWriteResult r = writeFileSafely(dir.filePath(QStringLiteral("none/a.csv")), "x");
        QCOMPARE(r.error, FileWriteResult::Error::Io);
        QCOMPARE(r.sysErrno, ENOENT);
    }
};

QTEST_APPLESS_MAIN(TestWriteFile)
#include "tst_writefile.moc"
