#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Sums the CRC-32 of a stream of blocks on worker threads while the caller
// reads the next one. Blocks are summed independently and combined in the
// order they were handed over. One reader at a time.
class CrcWorkers
{
public:
    CrcWorkers(std::size_t blockSize, unsigned threads);
    ~CrcWorkers();
    CrcWorkers(const CrcWorkers &) = delete;
    CrcWorkers &operator=(const CrcWorkers &) = delete;

    // A buffer of blockSize bytes to read the next block into (the same one
    // until it is handed over); waits while every buffer is being summed.
    unsigned char *nextBuffer();
    // Hands the buffer from nextBuffer() over, holding length bytes.
    void submit(std::size_t length);
    // Waits for every block handed over since the last call and returns their
    // CRC-32; the next block starts a new sum.
    std::uint32_t finish();

private:
    enum class State { free, filling, queued, done };
    struct Block
    {
        std::vector<unsigned char> bytes;
        std::size_t length = 0;
        unsigned long crc = 0;
        State state = State::free;
    };

    void work();
    void foldDoneBlocks();

    std::vector<Block> _blocks;
    std::deque<std::size_t> _inOrder; // handed over, not yet folded into _crc
    std::deque<std::size_t> _waiting; // handed over, not yet taken by a worker
    static constexpr std::size_t none = std::size_t(-1);
    std::size_t _filling = none;
    unsigned long _crc;
    bool _stopping = false;
    std::mutex _mutex;
    std::condition_variable _workReady;
    std::condition_variable _blockDone;
    std::vector<std::thread> _threads;
};
