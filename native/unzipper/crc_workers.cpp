/*
 * Computes a stream's CRC-32 on several threads. The reader alternates nextBuffer() and submit(),
 * then calls finish(). A block goes from free to filling, queued, done and back to free; workers
 * finish in any order, but results are combined in the order of submission. One mutex guards the
 * states and queues and is released only while a worker sums or a thread waits.
 */
#include "crc_workers.h"

#include "block_crc.h"

#include <zlib.h>

CrcWorkers::CrcWorkers(std::size_t blockSize, unsigned threads)
    : _crc(crc32(0L, Z_NULL, 0))
{
    const unsigned count = threads > 0 ? threads : 1;
    // Two buffers per worker keep each busy while the reader fills the next.
    _blocks.resize(2 * count + 1);
    for (auto &block : _blocks)
        block.bytes.resize(blockSize > 0 ? blockSize : 1);
    // Started last, since workers refer to blocks that must no longer move.
    for (unsigned i = 0; i < count; ++i)
        _threads.emplace_back([this] { work(); });
}

CrcWorkers::~CrcWorkers()
{
    {
        // Set under the lock, so a worker about to wait cannot miss the wake-up. Blocks still
        // queued are not summed.
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _workReady.notify_all();
    for (auto &thread : _threads)
        thread.join();
}

unsigned char *CrcWorkers::nextBuffer()
{
    std::unique_lock lock(_mutex);
    if (_filling != none)
        return _blocks[_filling].bytes.data();
    for (;;) {
        // Only folding frees a block, so one that is done still waits for those submitted before
        // it.
        foldDoneBlocks();
        for (std::size_t i = 0; i < _blocks.size(); ++i) {
            if (_blocks[i].state == State::free) {
                _blocks[i].state = State::filling;
                _filling = i;
                return _blocks[i].bytes.data();
            }
        }
        _blockDone.wait(lock);
    }
}

void CrcWorkers::submit(std::size_t length)
{
    {
        const std::lock_guard lock(_mutex);
        // Needs a nextBuffer() call before each submit(); otherwise _filling is none, which is no
        // index.
        Block &block = _blocks[_filling];
        block.length = length;
        block.state = State::queued;
        _inOrder.push_back(_filling);
        _waiting.push_back(_filling);
        _filling = none;
    }
    _workReady.notify_one();
}

std::uint32_t CrcWorkers::finish()
{
    std::unique_lock lock(_mutex);
    _blockDone.wait(lock, [this] {
        foldDoneBlocks();
        return _inOrder.empty();
    });
    const unsigned long crc = _crc;
    _crc = crc32(0L, Z_NULL, 0);
    return std::uint32_t(crc);
}

void CrcWorkers::foldDoneBlocks()
{
    while (!_inOrder.empty() && _blocks[_inOrder.front()].state == State::done) {
        Block &block = _blocks[_inOrder.front()];
        // Combining needs the length of the later block, as its CRC was started from 0.
        _crc = crc32_combine(_crc, block.crc, z_off_t(block.length));
        block.state = State::free;
        _inOrder.pop_front();
    }
}

void CrcWorkers::work()
{
    std::unique_lock lock(_mutex);
    for (;;) {
        _workReady.wait(lock, [this] { return _stopping || !_waiting.empty(); });
        if (_stopping)
            return;
        Block &block = _blocks[_waiting.front()];
        _waiting.pop_front();
        // A queued block taken off _waiting belongs to this worker alone until it is marked done.
        lock.unlock();
        const unsigned long crc = blockCrc(0, block.bytes.data(), block.length);
        lock.lock();
        block.crc = crc;
        block.state = State::done;
        _blockDone.notify_all();
    }
}
