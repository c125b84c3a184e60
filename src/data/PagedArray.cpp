#include "data/PagedArray.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace vx {

namespace {

// Below this a block stays on the heap: a mapping of its own would cost more than it saves.
constexpr size_t kMapMin = size_t{256} * 1024;

size_t PageSize() {
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

size_t RoundUp(size_t n, size_t unit) {
    return (n + unit - 1) / unit * unit;
}

// A fresh mapping of `bytes` (a multiple of the page size) on plain pages. Huge pages cost
// more than they spare here: the kernel clears (and first gathers) 2 MiB at each fault, which
// made the import of a million rows half again slower than a fault per 4 KiB.
char* Map(size_t bytes) {
    void* const p =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    madvise(p, bytes, MADV_NOHUGEPAGE);
    return static_cast<char*>(p);
}

// Moves the pages of [from, from + bytes) to `to`, which must be mapped already; what cannot
// be moved is copied, up to `keep`.
void MovePages(char* from, size_t bytes, char* to, size_t keep) {
    if (bytes == 0)
        return;
    if (mremap(from, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) != MAP_FAILED)
        return;
    std::memcpy(to, from, std::min(bytes, keep));
    munmap(from, bytes);
}

} // namespace

void TPagedBlock::Grow(size_t bytes, size_t keep) {
    if (bytes <= capacity_)
        return;
    if (!mapped_ && bytes < kMapMin) {
        void* const p = std::realloc(data_, bytes);
        if (p == nullptr)
            throw std::bad_alloc();
        data_ = static_cast<char*>(p);
        capacity_ = bytes;
        return;
    }
    const size_t capacity = RoundUp(bytes, PageSize());
    char* const fresh = Map(capacity);
    if (mapped_) {
        MovePages(data_, capacity_, fresh, keep);
    } else {
        if (keep > 0)
            std::memcpy(fresh, data_, keep);
        std::free(data_);
    }
    data_ = fresh;
    capacity_ = capacity;
    mapped_ = true;
}

void TPagedBlock::Shrink(size_t bytes) {
    if (bytes == 0) {
        Release();
        return;
    }
    if (bytes >= capacity_)
        return;
    if (!mapped_) {
        if (void* const p = std::realloc(data_, bytes)) {
            data_ = static_cast<char*>(p);
            capacity_ = bytes;
        }
        return;
    }
    if (bytes < kMapMin) {
        // Back to the heap: a mapping holds whole pages.
        if (void* const p = std::malloc(bytes)) {
            std::memcpy(p, data_, bytes);
            munmap(data_, capacity_);
            data_ = static_cast<char*>(p);
            capacity_ = bytes;
            mapped_ = false;
        }
        return;
    }
    const size_t capacity = RoundUp(bytes, PageSize());
    if (capacity >= capacity_)
        return;
    munmap(data_ + capacity, capacity_ - capacity);
    capacity_ = capacity;
}

void TPagedBlock::Release() {
    if (mapped_)
        munmap(data_, capacity_);
    else
        std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    mapped_ = false;
}

} // namespace vx
