// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-in4: the settings file as text and back, and a checker.
#include "in4text.h"

#include "core/base/commandline.h"
#include "core/io/regularfile.h"
#include "core/io/writefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

// The commands return one of these two, and the exit status texts at the end of kDescription have
// to agree with them.
constexpr int kGood = 0;
constexpr int kBadData = carnea::kDataStatus;
// A dump of the largest file: every text 65535 bytes, as hexadecimal.
constexpr qint64 kMaxDumpBytes = 16 << 20;

// "carnea-in4: FILE: reason"
void err(const QString &file, const QString &reason)
{
    carnea::fileMessage(QStringLiteral("carnea-in4"), file, reason);
}

const char kDescription[] = "Shows, repairs and checks the settings file (.in4) of carnea.\n"
                            "\n"
                            "  carnea-in4 dump FILE.in4            every field by name with its value (UTF-8)\n"
                            "  carnea-in4 build FILE.txt -o FILE.in4\n"
                            "                                      write a settings file from such a dump\n"
                            "  carnea-in4 check FILE.in4           the length and every value the program refuses\n"
                            "\n"
                            "The dump has one line \"name = value\" a field, in the file's order, grouped\n"
                            "by item under [n Name]. Numbers are decimal or 0x hexadecimal (colours are\n"
                            "0x00BBGGRR); option buttons read \"chosen\" or \"not chosen\"; lists give the\n"
                            "zero-based index of the entry, -1 for none; texts are \"quoted\" (\\\" and \\\\\n"
                            "escaped) and stored in CP932, or bytes:81 40 ... for bytes kept as they are.\n"
                            "build wants every field exactly once; on any error it writes nothing.\n"
                            "dump then build gives the same bytes for every file that holds all its fields.\n"
                            "\n"
                            "Only regular files (or links to them) are read. build replaces its target only\n"
                            "once the new file is complete, and refuses a target that is not a regular file.\n"
                            "\n"
                            "Exit status: 0 good, 1 bad data, a file that cannot be read or a target that\n"
                            "cannot be written, 2 wrong usage.";

// Reads a whole file of at most cap bytes. On failure the message has already been printed and
// data is left as it was, so a caller only has to return its status.
bool readInput(const QString &path, qint64 cap, QByteArray &data)
{
    const carnea::FileReadResult in = carnea::readRegularFile(path, cap);
    if (!in.ok()) {
        QString why = carnea::fileReadErrorText(in.error, in.sysErrno);
        // The limit differs between a settings file and a dump, so the message for a file that is
        // too large names the one that applied.
        if (in.error == carnea::FileReadError::TooLarge)
            why += QStringLiteral(" (at most %1 bytes)").arg(cap);
        err(path, why);
        return false;
    }
    data = in.data;
    return true;
}

// A short file is still dumped up to where it ends, and only then reported. The caller gets the
// readable fields on standard output together with a failing status.
int dump(const QString &path)
{
    QByteArray bytes;
    if (!readInput(path, carnea::in4::kLargestFileSize, bytes))
        return kBadData;
    const carnea::in4::RawFile file = carnea::in4::readRaw(bytes);
    const QByteArray text = carnea::in4text::dump(file);
    // Written by length and as raw UTF-8 bytes, with no conversion to the local encoding, so a
    // redirected dump can go straight back into build.
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    if (!file.complete) {
        err(path, QStringLiteral("the file ends at byte %1, before all its fields").arg(file.cutOffset));
        return kBadData;
    }
    return kGood;
}

// Only the kind of the target is tested here. A missing permission or a full disk shows up later,
// in the result of writeFileSafely.
bool targetIsWritable(const QString &path)
{
    if (!carnea::isNonRegularTarget(path))
        return true;
    err(path, QStringLiteral("exists and is not a regular file; not written"));
    return false;
}

// The input is read first, then the target is tested, then the text is parsed. A target of the
// wrong kind is therefore reported without the list of errors in the text, and no step before the
// last one writes anything.
int build(const QString &textPath, const QString &outPath)
{
    QByteArray text;
    if (!readInput(textPath, kMaxDumpBytes, text))
        return kBadData;
    if (!targetIsWritable(outPath))
        return kBadData;
    const carnea::in4text::BuildResult r = carnea::in4text::build(text);
    if (!r.errors.isEmpty()) {
        // The mistakes carry the name of the text file, where they have to be corrected; the last
        // message carries the name of the target, to say that it was left alone.
        for (const QString &e : r.errors)
            err(textPath, e);
        err(outPath, QStringLiteral("not written"));
        return kBadData;
    }
    // Written beside the target and renamed over it only when complete.
    const carnea::FileWriteResult written = carnea::writeFileSafely(outPath, r.bytes);
    if (!written.ok()) {
        err(outPath, written.text() + QStringLiteral("; not written"));
        return kBadData;
    }
    return kGood;
}

// The problems are the result of this command and go to standard output, while a file that cannot
// be read is reported through err. Both end with the same status.
int check(const QString &path)
{
    QByteArray bytes;
    if (!readInput(path, carnea::in4::kLargestFileSize, bytes))
        return kBadData;
    const QStringList problems = carnea::in4text::check(bytes);
    // Kept in a variable because printf gets a pointer into it, which must stay valid through the
    // loop and the last line.
    const QByteArray name = path.toLocal8Bit();
    for (const QString &p : problems)
        std::printf("%s: %s\n", name.constData(), p.toUtf8().constData());
    if (!problems.isEmpty())
        return kBadData;
    // The size has a type whose width depends on the platform, so it is cast to match %lld.
    std::printf("%s: %lld bytes, no problems\n", name.constData(), static_cast<long long>(bytes.size()));
    return kGood;
}

} // namespace

int main(int argc, char *argv[])
{
    // A file size limit makes a write fail, not the program.
    carnea::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    // The members are filled by position. dump and check have the same signature, so exchanging
    // them would still compile and run the wrong command.
    const carnea::FileFormatTool tool{
        {QStringLiteral("carnea-in4"), QString::fromUtf8(kDescription)},
        QStringLiteral("FILE.in4"),
        QStringLiteral("The settings file that build writes."),
        dump,
        check,
        build,
    };
    return carnea::runFileFormatTool(tool, app.arguments());
}
