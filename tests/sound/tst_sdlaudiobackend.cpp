// SPDX-License-Identifier: GPL-3.0-or-later
// SDL2's audio output: where no audio device opens, the back end is not made
// and SDL with the libraries it brought leaves the process (the sounds play
// silently); asked again later, it loads again and opens what there is.
#include "sound/sdlaudiobackend.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QTest>

using namespace carnea;

class TestSdlAudioBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldLetSdlGoWhenNoDeviceOpens()
    {
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        QVERIFY(!SdlAudioBackend::create());
        QVERIFY(!test::libraryMapped("carnea_sdl"));
        QVERIFY(!test::libraryMapped("libSDL2"));
        // SDL's own silent driver opens: the module came back.
        qputenv("SDL_AUDIODRIVER", "dummy");
        std::unique_ptr<SdlAudioBackend> backend = SdlAudioBackend::create();
        QVERIFY(backend);
        QCOMPARE(backend->driverName(), QStringLiteral("dummy"));
        QVERIFY(test::libraryMapped("libSDL2"));
    }
};

QTEST_GUILESS_MAIN(TestSdlAudioBackend)
#include "tst_sdlaudiobackend.moc"
