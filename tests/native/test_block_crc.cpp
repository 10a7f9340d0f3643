#include "block_crc.h"

#include <QRandomGenerator>
#include <QtTest>

#include <zlib.h>

// The read back compares the stick's bytes with the archive's CRC-32: the
// fast sum must be zlib's for every length, start and alignment, including
// the lengths around the folding's 64- and 16-byte steps.
class TestBlockCrc : public QObject
{
    Q_OBJECT

private slots:
    void equalsZlib_data()
    {
        QTest::addColumn<int>("length");
        for (int length :
             {0, 1, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 191, 4096, 65'535, 1 << 20, (1 << 20) + 77})
            QTest::addRow("%d bytes", length) << length;
    }

    void equalsZlib()
    {
        QFETCH(int, length);
        QByteArray bytes(length + 8, Qt::Uninitialized);
        QRandomGenerator(quint32(length)).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
        for (int offset : {0, 1, 7}) // unaligned buffers
            for (std::uint32_t start : {0U, 0x12345678U, 0xffffffffU}) {
                const auto expected = std::uint32_t(crc32(start, data + offset, uInt(length)));
                QCOMPARE(blockCrc(start, data + offset, std::size_t(length)), expected);
            }
        // Summed in two parts, as a file read in blocks is.
        const int cut = length / 3;
        const std::uint32_t first = blockCrc(0, data, std::size_t(cut));
        QCOMPARE(blockCrc(first, data + cut, std::size_t(length - cut)), std::uint32_t(crc32(0, data, uInt(length))));
    }
};

QTEST_GUILESS_MAIN(TestBlockCrc)
#include "test_block_crc.moc"
