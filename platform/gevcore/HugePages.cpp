// Huge-page memory.
#include "HugePages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace gev {

// Hands out memory in whole huge pages and carves fixed-size blocks from them. A pool serves a
// released block first, then the unused part of its current page, and takes a new page when
// neither will do.
void* allocateHugePages(std::size_t bytes) {
    const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, whole);
    if (!p) throw std::bad_alloc();
    ::madvise(p, whole, MADV_HUGEPAGE);   // a wish: without huge pages the memory serves all the same
    return p;
}

// A block must hold the free-list link and leave the next one aligned: where max_align_t needs 16,
// size 20 becomes 32.
FixedPool::FixedPool(std::size_t size)
    : mSize((std::max(size, sizeof(FreeBlock)) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
            alignof(std::max_align_t)) {}

void* FixedPool::allocate() {
    if (mFree) return std::exchange(mFree, mFree->next);
    if (!mNext || std::size_t(mEnd - mNext) < mSize) {
        mNext = static_cast<char*>(allocateHugePages(kHugePage));
        mEnd = mNext + kHugePage;
    }
    return std::exchange(mNext, mNext + mSize);
}

void FixedPool::release(void* p) noexcept {
    auto* block = static_cast<FreeBlock*>(p);
    block->next = mFree;
    mFree = block;
}

} // namespace gev
