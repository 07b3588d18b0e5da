#pragma once
// Memory for what a seek on a large site reads: the objects and the numeric index, in blocks that
// the kernel may back with huge pages, so that a seek on 100,000 objects does not miss the
// page-table entry of every object it reads. The library runs on one thread: no locks.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace gev {

inline constexpr std::size_t kHugePage = std::size_t(2) << 20;

// At least `bytes` in whole huge pages, aligned to one; freed with std::free.
void* allocateHugePages(std::size_t bytes);

// Blocks of one size, carved from huge pages and kept on a free list when released. Never
// returned to the system: objects may still be released while the process ends.
class FixedPool {
public:
    explicit FixedPool(std::size_t size);
    void* allocate();
    void release(void* p) noexcept;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    std::size_t mSize;
    FreeBlock* mFree = nullptr;
    char* mNext = nullptr;
    char* mEnd = nullptr;
};

template <std::size_t kSize, std::size_t kAlign> FixedPool& poolOf() {
    static_assert(kAlign <= alignof(std::max_align_t), "the pool aligns to max_align_t");
    static FixedPool& pool = *new FixedPool(kSize);   // outlives every static that holds objects
    return pool;
}

// For allocate_shared: single objects from their pool, anything else from the heap.
template <class T> struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n != 1) return std::allocator<T>().allocate(n);
        return static_cast<T*>(poolOf<sizeof(T), alignof(T)>().allocate());
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n != 1) return std::allocator<T>().deallocate(p, n);
        poolOf<sizeof(T), alignof(T)>().release(p);
    }
    friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};

// For a large table: huge pages from 2 MB on, the heap below.
template <class T> struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n * sizeof(T) < kHugePage) return std::allocator<T>().allocate(n);
        return static_cast<T*>(allocateHugePages(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) < kHugePage) return std::allocator<T>().deallocate(p, n);
        std::free(p);
    }
    friend bool operator==(const HugePageAllocator&, const HugePageAllocator&) { return true; }
};

} // namespace gev
