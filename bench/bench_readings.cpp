// SPDX-License-Identifier: GPL-3.0-or-later
// The reading of stop names: how long one name takes (the town readings of
// the area already made), how long making an area's town readings takes
// (once per area, at its first name), and, with --score, how many names of a
// list read as their operators read them.
//
//   bench_readings                                   the timings
//   bench_readings --score names.csv [--area AREA] [--at-least PERCENT]
//                                                    the score; with
//                                                    --at-least it fails
//                                                    below that share
//
// names.csv holds one name a line with the operator's reading (kana) after a
// comma, as GTFS feeds publish them (translations.txt, language ja-Hrkt). A
// reading counts as right when it sounds the same: long vowels and the
// spellings the voice says alike (トウ トー, ヅ ズ) are folded on both sides.
#include "core/io/regularfile.h"
#include "core/tape/kanjireadings.h"
#include "core/tape/placenames.h"
#include "core/tape/readingsfile.h"
#include "platform/speech/kanareader.h"

#include <QCoreApplication>
#include <QResource>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace carnea;

namespace {

// Names of the kinds real routes have (numbers and counters, towns, Latin
// initials, long compounds, kanji no dictionary has a reading for).
const QStringList kNames = {
    QStringLiteral("本町一丁目"),     QStringLiteral("高砂5丁目"),        QStringLiteral("JR北駅"),
    QStringLiteral("市民病院前"),     QStringLiteral("新屋日吉町"),       QStringLiteral("北7条西4丁目"),
    QStringLiteral("県立大学正門前"), QStringLiteral("勝平交番前"),       QStringLiteral("大通下丁"),
    QStringLiteral("秋田駅西口"),     QStringLiteral("ニュータウン中央"), QStringLiteral("森林公園キャンプ場入口"),
    QStringLiteral("峙原入口"),
};

KanaReader &reader()
{
    static std::unique_ptr<KanaReader> r = KanaReader::create();
    return *r;
}

void BM_LoadPlaceNames(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PlaceNames::parse(QResource(QStringLiteral(":/carnea/placenames.txt")).uncompressedData()).townCount());
    state.counters["towns"] = double(PlaceNames::builtIn().townCount());
}
BENCHMARK(BM_LoadPlaceNames)->Unit(benchmark::kMillisecond);

void BM_LoadKanjiReadings(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            KanjiReadings::parse(QResource(QStringLiteral(":/carnea/kanjireadings.txt")).uncompressedData()).size());
    state.counters["kanji"] = double(KanjiReadings::builtIn().size());
}
BENCHMARK(BM_LoadKanjiReadings)->Unit(benchmark::kMillisecond);

void BM_ReadName(benchmark::State &state, const QString &area)
{
    reader().reading(kNames.first(), {}, area); // the area's town readings, made once
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader().reading(kNames[i], {}, area));
        i = (i + 1) % kNames.size();
    }
}
BENCHMARK_CAPTURE(BM_ReadName, no_area, QString())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadName, prefecture, QStringLiteral("秋田県"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadName, municipality, QStringLiteral("秋田県秋田市"))->Unit(benchmark::kMicrosecond);

void BM_MakeAreaTable(benchmark::State &state, const QString &area)
{
    PlaceNames::builtIn();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlaceNames::builtIn().table(area).size());
}
BENCHMARK_CAPTURE(BM_MakeAreaTable, no_area, QString())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeAreaTable, prefecture, QStringLiteral("北海道"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeAreaTable, municipality, QStringLiteral("秋田県秋田市"))->Unit(benchmark::kMillisecond);

// The sound of a reading, so that spellings the voice says alike compare
// equal: katakana, no separators, every long vowel written as ー.
QString soundOf(const QString &reading)
{
    QString k = toKatakana(reading.normalized(QString::NormalizationForm_KC));
    k.remove(u'・').remove(u' ').remove(u'　').remove(u'、').remove(u'。');
    k.replace(u'ヅ', u'ズ').replace(u'ヂ', u'ジ').replace(u'ヲ', u'オ');
    static const QString oRow = QStringLiteral("オコゴソゾトドノホボポモヨロョォ");
    static const QString eRow = QStringLiteral("エケゲセゼテデネヘベペメレェ");
    static const QString uRow = QStringLiteral("ウクグスズツヌフブプムユルュゥ");
    static const QString iRow = QStringLiteral("イキギシジチニヒビピミリィ");
    static const QString aRow = QStringLiteral("アカガサザタダナハバパマヤラワャァ");
    QString out;
    for (const QChar c : k) {
        const QChar last = out.isEmpty() ? QChar() : out.back();
        const bool lengthens = (c == u'ウ' && (oRow.contains(last) || uRow.contains(last)))
            || (c == u'オ' && oRow.contains(last)) || (c == u'イ' && eRow.contains(last))
            || (c == u'イ' && iRow.contains(last)) || (c == u'エ' && eRow.contains(last))
            || (c == u'ア' && aRow.contains(last));
        out += lengthens ? QChar(u'ー') : c;
    }
    return out;
}

int score(const QString &path, const QString &area, bool verbose, double atLeast)
{
    const FileReadResult file = readRegularFile(path, 16 * 1024 * 1024);
    if (!file.ok()) {
        std::fprintf(stderr, "bench_readings: %s cannot be read\n", qPrintable(path));
        return 1;
    }
    int total = 0, right = 0;
    for (const QString &line : QString::fromUtf8(file.data).split(u'\n')) {
        const QStringList fields = line.trimmed().split(u',');
        if (fields.size() < 2 || fields[0].isEmpty() || fields[0].startsWith(u'#'))
            continue;
        ++total;
        const QString said = reader().reading(fields[0], {}, area);
        if (soundOf(said) == soundOf(fields[1]))
            ++right;
        else if (verbose)
            std::printf("  %s: %s, not %s\n", qPrintable(fields[0]), qPrintable(said), qPrintable(fields[1]));
    }
    const double share = total ? 100.0 * right / total : 0.0;
    std::printf("%s, area \"%s\": %d of %d names read right (%.1f %%)\n", qPrintable(path), qPrintable(area), right,
                total, share);
    if (total == 0 || share < atLeast) {
        std::fprintf(stderr, "bench_readings: %.1f %% is below the %.1f %% this list must reach\n", share, atLeast);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--score") == 0) {
        QString area;
        bool verbose = false;
        double atLeast = 0.0;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--area") == 0 && i + 1 < argc)
                area = QString::fromUtf8(argv[++i]);
            else if (std::strcmp(argv[i], "--at-least") == 0 && i + 1 < argc)
                atLeast = std::strtod(argv[++i], nullptr);
            else if (std::strcmp(argv[i], "-v") == 0)
                verbose = true;
        }
        return score(QString::fromLocal8Bit(argv[2]), area, verbose, atLeast);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
