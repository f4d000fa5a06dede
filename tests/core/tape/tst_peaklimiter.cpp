// SPDX-License-Identifier: GPL-3.0-or-later
// The peak limiter: nothing above its ceiling, nothing changed below it, and
// the gain comes back after a loud moment.
#include "core/tape/peaklimiter.h"

#include <QTest>

#include <cmath>
#include <vector>

using namespace carnea;

class TestPeakLimiter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldPassQuietSoundUnchanged()
    {
        PeakLimiter limiter(1000, 2);
        std::vector<float> x(2000), y;
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = 0.9f * float(std::sin(double(i) * 0.3));
        y = x;
        limiter.process(y.data(), 1000);
        QCOMPARE(y, x);
        QCOMPARE(limiter.currentGain(), 1.0f);
    }

    void shouldKeepEverySampleUnderTheCeiling_data()
    {
        QTest::addColumn<float>("level");
        QTest::addColumn<float>("gain");
        QTest::newRow("a tone at twice full scale") << 2.0f << 1.0f;
        QTest::newRow("full scale with a gain of 2") << 1.0f << 2.0f;
        QTest::newRow("just over the ceiling") << 0.98f << 1.0f;
    }
    void shouldKeepEverySampleUnderTheCeiling()
    {
        QFETCH(float, level);
        QFETCH(float, gain);
        PeakLimiter limiter(8000, 1);
        std::vector<float> x(8000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = level * float(std::sin(double(i) * 0.05)) * (i % 997 == 0 ? 1.0f : 0.8f);
        limiter.process(x.data(), int(x.size()), gain);
        float peak = 0;
        for (float v : x)
            peak = std::max(peak, std::abs(v));
        QVERIFY2(peak <= PeakLimiter::kCeiling, qPrintable(QString::number(peak)));
        QVERIFY(peak > PeakLimiter::kCeiling * 0.99f); // turned down, not off
    }

    void shouldComeBackAfterALoudMoment()
    {
        PeakLimiter limiter(1000, 1);
        std::vector<float> loud(10, 1.94f);
        limiter.process(loud.data(), 10);
        QCOMPARE(loud.back(), PeakLimiter::kCeiling);
        QVERIFY(std::abs(limiter.currentGain() - 0.5f) < 1e-6f);
        // Half a second of quiet sound: back to 1, the quiet sound untouched.
        std::vector<float> quiet(2000, 0.1f);
        limiter.process(quiet.data(), 2000);
        QCOMPARE(limiter.currentGain(), 1.0f);
        QCOMPARE(quiet.back(), 0.1f);
        // Held for a moment first: the next frames are still turned down.
        float again = 1.94f;
        limiter.process(&again, 1);
        std::vector<float> after(3, 0.4f);
        limiter.process(after.data(), 3);
        QVERIFY(after[2] < 0.4f);
    }
};

QTEST_GUILESS_MAIN(TestPeakLimiter)
#include "tst_peaklimiter.moc"
