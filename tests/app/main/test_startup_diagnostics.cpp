/*
 * Tests the startup readout of machine facts and the build id, first on handmade input and then on
 * the running program. Data tables feed literal text or bytes to the parsers for memory size, CPU
 * frequency and ELF notes, with -1 or an empty string standing for "no result". The later tests
 * compare the library's own signature with what readelf prints, and run the two logging coroutines
 * against recorded logs and metrics.
 */
#include "canned_storage_library.h"
#include "coro_test.h"
#include "log_collector.h"
#include "main/app_main.h"
#include "main/startup_diagnostics.h"
#include "recording_metrics_service.h"
#include "utils/build_signature.h"
#include "utils/machine_info.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <dlfcn.h>

namespace {

using Bytes = QByteArray;

// One ELF note: header, name and description, padded to the alignment.
Bytes note(quint32 type, const Bytes &name, const Bytes &description, int alignment = 4)
{
    // The three header words are written in the host's byte order, as in the notes of a native
    // library. Padding is counted from the start of the note, which works for joined notes because
    // a finished note is itself a multiple of the alignment.
    Bytes out;
    for (quint32 value : {quint32(name.size()), quint32(description.size()), type})
        out.append(reinterpret_cast<const char *>(&value), 4);
    out += name;
    while (out.size() % alignment)
        out += '\0';
    out += description;
    while (out.size() % alignment)
        out += '\0';
    return out;
}

const Bytes kId = Bytes::fromHex("18fb65b47d53ff37468217cffcc5a5f62620ce47");

} // namespace

class TestStartupDiagnostics : public QObject
{
    Q_OBJECT

private slots:
    void memorySize_data()
    {
        QTest::addColumn<Bytes>("meminfo");
        QTest::addColumn<qint64>("bytes"); // -1: none
        // The cast comes before the multiplication because the product, 25275944960, does not fit
        // in 32 bits.
        QTest::newRow("kernel's table") << Bytes("MemTotal:       24683540 kB\nMemFree:         1000 kB\n")
                                        << qint64(24683540) * 1024;
        QTest::newRow("not the first line") << Bytes("MemFree: 1 kB\nMemTotal: 2048 kB\n") << qint64(2048 * 1024);
        QTest::newRow("no unit") << Bytes("MemTotal: 2048\n") << qint64(-1);
        // The wanted key is only a prefix here, so matching on "MemTotal" without its colon would
        // wrongly accept the line.
        QTest::newRow("other key only") << Bytes("MemTotalX: 2048 kB\n") << qint64(-1);
        QTest::newRow("not a number") << Bytes("MemTotal: lots kB\n") << qint64(-1);
        QTest::newRow("empty") << Bytes() << qint64(-1);
    }

    void memorySize()
    {
        QFETCH(Bytes, meminfo);
        QFETCH(qint64, bytes);
        // An empty result becomes -1, which no real size can equal, so one column covers both
        // outcomes.
        QCOMPARE(parseMemTotal(meminfo).value_or(-1), bytes);
    }

    void cpuFrequency_data()
    {
        QTest::addColumn<Bytes>("sysfs");
        QTest::addColumn<Bytes>("cpuinfo");
        QTest::addColumn<qint64>("hertz"); // -1: none
        // The two processors differ so that a result of 2.6 GHz shows the first entry was taken.
        const Bytes cpuinfo("processor\t: 0\ncpu MHz\t\t: 2600.000\n\nprocessor\t: 1\ncpu MHz\t\t: 800.000\n");
        // The sysfs figure is in kHz: 3400000 gives 3400000000 Hz, and it wins over the 2600 MHz
        // in cpuinfo.
        QTest::newRow("sysfs top frequency") << Bytes("3400000\n") << cpuinfo << qint64(3'400'000'000);
        QTest::newRow("no sysfs: first processor") << Bytes() << cpuinfo << qint64(2'600'000'000);
        QTest::newRow("odd sysfs value") << Bytes("<unknown>") << cpuinfo << qint64(2'600'000'000);
        QTest::newRow("fractional MHz") << Bytes() << Bytes("cpu MHz : 799.998\n") << qint64(799'998'000);
        QTest::newRow("nothing known (ARM cpuinfo)") << Bytes() << Bytes("BogoMIPS\t: 48.00\n") << qint64(-1);
    }

    void cpuFrequency()
    {
        QFETCH(Bytes, sysfs);
        QFETCH(Bytes, cpuinfo);
        QFETCH(qint64, hertz);
        QCOMPARE(parseCpuFrequency(sysfs, cpuinfo).value_or(-1), hertz);
    }

    void buildId_data()
    {
        QTest::addColumn<Bytes>("notes");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("id");
        const Bytes id = note(3, Bytes("GNU\0", 4), kId);
        QTest::newRow("build id alone") << id << 4 << QString::fromLatin1(kId.toHex());
        QTest::newRow("after another note")
            << note(1, Bytes("GNU\0", 4), "ABI!") + id << 4 << QString::fromLatin1(kId.toHex());
        // The first note takes 12 + 4 + 12 = 28 bytes and is padded to 32. A reader stepping by
        // four would look for the second note at 28 and miss it.
        QTest::newRow("eight-byte aligned")
            << note(5, Bytes("GNU\0", 4), Bytes(12, 'p'), 8) + note(3, Bytes("GNU\0", 4), kId, 8) << 8
            << QString::fromLatin1(kId.toHex());
        QTest::newRow("another owner's type 3") << note(3, Bytes("Go\0\0", 4), kId) << 4 << QString();
        // The header still announces 20 bytes of id while only 16 remain, so the reader must check
        // the length before it copies.
        QTest::newRow("cut short") << id.left(id.size() - 4) << 4 << QString();
        QTest::newRow("name size past the end")
            << note(3, Bytes("GNU\0", 4), kId).replace(0, 4, Bytes("\xff\xff\xff\x7f", 4)) << 4 << QString();
        QTest::newRow("empty") << Bytes() << 4 << QString();
    }

    void buildId()
    {
        QFETCH(Bytes, notes);
        QFETCH(int, alignment);
        QFETCH(QString, id);
        QCOMPARE(gnuBuildId(reinterpret_cast<const unsigned char *>(notes.constData()), size_t(notes.size()),
                            size_t(alignment)),
                 id);
    }

    void buildSignatureIsTheLibrarysBuildId()
    {
        // dladdr finds the loaded object that holds buildSignature, so readelf inspects the very
        // binary the function lives in.
        Dl_info library{};
        QVERIFY(::dladdr(reinterpret_cast<void *>(&buildSignature), &library) != 0);
        QProcess readelf;
        readelf.start("readelf", {"-n", QString::fromLocal8Bit(library.dli_fname)});
        // waitForFinished also returns false when the program could not be started, so a machine
        // without readelf skips the test.
        if (!readelf.waitForFinished() || readelf.exitCode() != 0)
            QSKIP("readelf is not available");
        const auto match = QRegularExpression("Build ID: ([0-9a-f]+)").match(QString::fromLatin1(readelf.readAll()));
        QVERIFY(match.hasMatch());
        QCOMPARE(buildSignature(), match.captured(1));
    }

    void packageAndMachineLines()
    {
        prepareApplication();
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(MIVRA_TEST_VERSION));
        // The version is split at the first plus sign: "1.2.3+45" would give "1.2.3" and "45".
        const QString version = QStringLiteral(MIVRA_TEST_VERSION).section('+', 0, 0);
        const QString build = QStringLiteral(MIVRA_TEST_VERSION).section('+', 1);
        QVERIFY(!version.isEmpty() && !build.isEmpty());

        auto metrics = std::make_shared<RecordingMetricsService>();
        // The factory hands out the same recorder the test holds, so whatever the stream sends can
        // be read from it below.
        MetricStreamService stream([metrics] { return metrics; });
        CannedLibrary library;
        auto detection = std::make_shared<StorageDeviceDetectionService>(library, "linux");
        LogCollector logs;
        await(logPackageInfo(stream));
        await(logSystemInfo(stream, detection));
        QVERIFY(logs.contains("INFO Main - Application Version     : " + version));
        QVERIFY(logs.contains("INFO Main - Build Number            : " + build));
        QVERIFY(!buildSignature().isEmpty());
        QVERIFY(logs.contains("INFO Main - Build Signature         : " + buildSignature()));

        const MachineInfo machine = MachineInfo::read();
        // An empty optional compares less than any value, so this check also makes the dereference
        // below valid.
        QVERIFY(machine.memoryBytes > 0); // /proc/meminfo is always there
        QVERIFY(logs.contains("INFO Main - memorySize       : " + QString::number(*machine.memoryBytes)));
        if (machine.cpuFrequencyHz)
            QVERIFY(logs.contains("INFO Main - cpuFrequency     : " + QString::number(*machine.cpuFrequencyHz)));
        QVERIFY(logs.contains("INFO Main - storageDevices   : []"));
        // Sending may finish after the awaited call has returned, hence the polling before the
        // first entry is read.
        QTRY_VERIFY(!metrics->sent.isEmpty());
        QCOMPARE(metrics->sent[0].name(), QStringLiteral("mivra_version"));
        QCOMPARE(metrics->sent[0].value().toString(), version);
    }
};

QTEST_MAIN(TestStartupDiagnostics)
#include "test_startup_diagnostics.moc"
