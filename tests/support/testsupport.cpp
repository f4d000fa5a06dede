// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace carnea::test {

// Small helpers that other tests call, each on its own: they write and read files, run a child
// program and collect its result, and look into the process itself. Two of them belong together:
// makeUnreadable takes a file's permission bits away, and a WithoutPrivileges object makes that
// count even when the tests run as root. Failures come back as false, an empty array or status -1.
bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A write that stores only part of the data counts as failure, as does -1.
    return f.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

ProgramRun runProgram(const QString &program, const QStringList &args, qint64 fileSizeLimit)
{
    QProcess p;
    if (fileSizeLimit >= 0) {
        // The modifier runs in the child between fork and exec, so the test's own limit stays as
        // it was.
        p.setChildProcessModifier([fileSizeLimit] {
            ::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered; the hard one goes back as it was read.
            limit.rlim_cur = rlim_t(fileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    p.start(program, args);
    ProgramRun run;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

WithoutPrivileges::WithoutPrivileges()
{
    // An ordinary user needs no switch, and the destructor then has nothing to undo.
    if (::geteuid() != 0) {
        m_ok = true;
        return;
    }
    // 65534 is "nobody" on every system this builds for; the saved user
    // stays root, so the destructor can switch back.
    m_switched = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    m_ok = m_switched && ::geteuid() != 0;
}

WithoutPrivileges::~WithoutPrivileges()
{
    if (m_switched) {
        [[maybe_unused]] const int u = ::seteuid(0);
        [[maybe_unused]] const int g = ::setegid(0);
    }
}

bool makeUnreadable(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::chmod(folder.constData(), 0755) == 0 && ::chmod(QFile::encodeName(path).constData(), 0) == 0;
}

} // namespace carnea::test

namespace carnea::test {

QByteArray toneWav(int ms)
{
    const quint32 samples = quint32(ms) * 8;
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    // RIFF numbers are little-endian, while QDataStream writes big-endian by default.
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + samples * 2);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(samples * 2);
    // The sign flips every 10 samples, so a period is 20 samples: 400 Hz at 8000 samples a second.
    for (quint32 i = 0; i < samples; ++i)
        s << qint16((i / 10) % 2 ? 8000 : -8000);
    return data;
}

bool onPrivateSessionBus(int argc, char *argv[], const char *name)
{
    // The variable marks the copy started below; without it each copy would start another.
    if (qEnvironmentVariableIsSet("CARNEA_TEST_PRIVATE_BUS"))
        return true;
    setenv("CARNEA_TEST_PRIVATE_BUS", "1", 1);
    std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    // On success execvp does not return, so the lines after it run only on failure.
    execvp("dbus-run-session", args.data());
    std::fprintf(stderr, "%s: dbus-run-session (package dbus): %s\n", name, std::strerror(errno));
    return false;
}

bool libraryMapped(const QByteArray &stem)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.mid(line.lastIndexOf('/') + 1).startsWith(stem))
            return true;
    return false;
}

} // namespace carnea::test
