/*
 * Checks which names count as a bare file name, one that cannot lead out of its folder, and what
 * state a new download task begins in.
 */
#include "downloader/download_task.h"
#include "exceptions/argument_exception.h"
#include "utils/plain_file_name.h"

#include <QtTest>

class TestPlainFileName : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("package") << "NAVI_EU_2026_04.zip" << true;
        QTest::newRow("blank inside") << "Map EU 2026.zip" << true;
        // A dot in front is fine; only the names "." and "..", which stand for folders, are
        // refused.
        QTest::newRow("leading dot") << ".hidden.zip" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("parent path") << "../../.bashrc" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("sub folder") << "maps/eu.zip" << false;
        // Backslash and drive colon are refused on every platform, although they have a special
        // meaning only on Windows.
        QTest::newRow("backslash") << "..\\eu.zip" << false;
        QTest::newRow("drive") << "C:eu.zip" << false;
        QTest::newRow("line break") << "eu\n.zip" << false;
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(isPlainFileName(name), plain);
        // The throwing variant must refuse the same names as the predicate.
        if (!plain)
            QVERIFY_THROWS_EXCEPTION(ArgumentException, requirePlainFileName(name));
    }

    // A task reports "downloading" with progress 0 from its construction, before anything has been
    // started.
    void taskStartsDownloading()
    {
        DownloadTask task({"https://cdn/eu.zip", "/downloads/eu.zip"});
        QCOMPARE(task.status().value(), DownloadStatus::downloading);
        QCOMPARE(task.progress().value(), 0.0);
        QCOMPARE(task.request(), DownloadRequest({"https://cdn/eu.zip", "/downloads/eu.zip"}));
    }
};

QTEST_GUILESS_MAIN(TestPlainFileName)
#include "test_plain_file_name.moc"
