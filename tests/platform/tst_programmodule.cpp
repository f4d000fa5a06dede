// SPDX-License-Identifier: GPL-3.0-or-later
// The program's modules: the speech module is found in lib/carnea of the
// build tree and makes a working engine and name reader through the
// program's own interfaces; a module that is not there is a clear error, not
// a crash, and is never looked for anywhere else; a file that is no module
// of this build is refused; a module let go leaves with its libraries and
// loads again when asked for.
#include "core/tape/pcmstream.h"
#include "platform/programmodule.h"
#include "platform/speechmodule.h"
#include "keptoutput.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>

using namespace carnea;

class TestProgramModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldFindTheSpeechModuleInTheBuildTree()
    {
        const QString expected =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/carnea/carnea_speech.so"));
        QCOMPARE(ProgramModule::path(QStringLiteral("speech")), expected);
        QVERIFY(ProgramModule::present(QStringLiteral("speech")));
        QVERIFY(speechEngineInstalled());
    }

    void shouldReadNamesThroughTheModule()
    {
        QString error;
        const std::unique_ptr<NameReader> reader = createNameReader(&error);
        QVERIFY2(reader, qPrintable(error));
        QCOMPARE(reader->reading(QStringLiteral("次は")), QStringLiteral("ツギワ"));
    }

    void shouldSpeakThroughTheModule()
    {
        QTemporaryDir dir;
        std::vector<std::shared_ptr<PcmStream>> streams;
        QString error;
        std::unique_ptr<SpeechEngine> engine = createSpeechEngine(std::make_unique<test::KeptOutput>(streams),
                                                                  dir.filePath(QStringLiteral("speech.ini")), &error);
        QVERIFY2(engine, qPrintable(error));
        QCOMPARE(engine->Speak(QStringLiteral("次は駅前です")), 0);
        QCOMPARE(streams.size(), size_t(1));
        for (int i = 0; i < 1000 && !streams[0]->finished(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QVERIFY(streams[0]->finished());
        QVERIFY(streams[0]->written() > 0);
    }

    void shouldRefuseAModuleThatIsNotThere()
    {
        QVERIFY(!ProgramModule::present(QStringLiteral("nothing")));
        QString error;
        QVERIFY(!ProgramModule::load<int>(QStringLiteral("nothing"), &error));
        QVERIFY2(error.contains(QStringLiteral("not installed")), qPrintable(error));
        // Asked again: the same answer, kept from the first time.
        QString again;
        QVERIFY(!ProgramModule::load<int>(QStringLiteral("nothing"), &again));
        QCOMPARE(again, error);
    }

    void shouldLetAModuleGoWithItsLibrariesAndLoadItAgain()
    {
        const QString name = QStringLiteral("barcode");
        QVERIFY(!test::libraryMapped("libzint"));
        QString error;
        QVERIFY2(ProgramModule::load<void>(name, &error), qPrintable(error));
        QVERIFY(test::libraryMapped("carnea_barcode"));
        QVERIFY(test::libraryMapped("libzint"));
        ProgramModule::unload(name);
        QVERIFY(!test::libraryMapped("carnea_barcode"));
        QVERIFY(!test::libraryMapped("libzint"));
        // Asked for again: loaded again, not the answer kept from before.
        QVERIFY2(ProgramModule::load<void>(name, &error), qPrintable(error));
        QVERIFY(test::libraryMapped("libzint"));
        ProgramModule::unload(name);
        // Nothing happens for a module that is not loaded.
        ProgramModule::unload(name);
        ProgramModule::unload(QStringLiteral("nothing"));
        QVERIFY(!test::libraryMapped("libzint"));
    }

    void shouldRefuseWhatIsNoModuleOfThisBuild_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("why");
        QTest::newRow("another build") << QStringLiteral(CARNEA_TEST_MODULE_OTHER_BUILD)
                                       << QStringLiteral("belongs to another build");
        QTest::newRow("no entry") << QStringLiteral(CARNEA_TEST_MODULE_NO_ENTRY) << QStringLiteral("does not load");
        QTest::newRow("not a shared library") << QStringLiteral("garbage") << QStringLiteral("does not load");
    }
    void shouldRefuseWhatIsNoModuleOfThisBuild()
    {
        QFETCH(QString, file);
        QFETCH(QString, why);
        QTemporaryDir dir;
        if (file == QLatin1String("garbage")) {
            file = dir.filePath(QStringLiteral("carnea_garbage.so"));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("\x7f"
                      "ELF but nothing after it");
        }
        QVERIFY(QFileInfo(file).isFile());
        QString error;
        QVERIFY(!ProgramModule::loadFile(QStringLiteral("test"), file, &error));
        QVERIFY2(error.contains(why), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestProgramModule)
#include "tst_programmodule.moc"
