// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace carnea::test {

// Writes data to path (creating folders); returns false on failure.
bool writeFile(const QString &path, const QByteArray &data);

// Reads a whole file (empty on failure).
QByteArray readFile(const QString &path);

// While alive, file access is checked as an ordinary user would be: the
// tests also run as root, whom permissions do not keep out, so then the
// effective user becomes "nobody" for the lifetime of this object.
// A file made unreadable with chmod(0) is then refused to the test.
class WithoutPrivileges
{
public:
    WithoutPrivileges();
    ~WithoutPrivileges();
    WithoutPrivileges(const WithoutPrivileges &) = delete;
    WithoutPrivileges &operator=(const WithoutPrivileges &) = delete;

    // false when the user could not be changed (the test should skip).
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
    bool m_switched = false;
};

// Makes path readable by nobody (mode 000) and its folder open to all, so
// only the file's own permissions keep a reader out.
bool makeUnreadable(const QString &path);

// Whether a library whose file name starts with stem is mapped into this
// process (from /proc/self/maps): a module let go leaves with its libraries.
bool libraryMapped(const QByteArray &stem);

// A mono 16-bit 8 kHz PCM WAV file of a square tone lasting ms milliseconds.
QByteArray toneWav(int ms);

// How a program of the tree ended, and what it printed.
struct ProgramRun
{
    int status = -1; // the exit status; -1 when it crashed or was killed
    QByteArray out;
    QByteArray err;
};

// Runs program with args to its end (at most a minute). With a file size
// limit of at least 0, the program runs under that limit (ulimit -f) with
// SIGXFSZ at its default action, as a user's shell would start it.
ProgramRun runProgram(const QString &program, const QStringList &args, qint64 fileSizeLimit = -1);

// Runs the calling test program again inside a private session bus of its
// own (dbus-run-session), once; returns only inside it, or when the bus
// cannot be had (with a message naming the package; the caller exits 1).
// name: the test's name for that message.
bool onPrivateSessionBus(int argc, char *argv[], const char *name);

} // namespace carnea::test
