// Node memory: free lists by size in steps of 16 bytes, refilled from 64 KB chunks that are
// kept for reuse (the most a run holds at once: two pages' nodes). Sanitizer builds use the
// general heap, so that misuse is still caught.
#include "platform/web/node_pool.h"

#include <new>

namespace web {

#if defined(__SANITIZE_ADDRESS__)

void* node_memory_allocate(std::size_t bytes) { return ::operator new(bytes); }
void node_memory_free(void* p, std::size_t) noexcept { ::operator delete(p); }

#else

namespace {

constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 512;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

class NodePool {
 public:
  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  void* allocate(std::size_t bytes) {
    if (bytes > kLargest) return ::operator new(bytes);
    const std::size_t cls = (bytes + kStep - 1) / kStep;
    if (FreeBlock* b = free_[cls]) {
      free_[cls] = b->next;
      return b;
    }
    const std::size_t size = cls * kStep;
    if (left_ < size) {
      cursor_ = static_cast<char*>(::operator new(kChunkBytes));
      left_ = kChunkBytes;
    }
    void* p = cursor_;
    cursor_ += size;
    left_ -= size;
    return p;
  }

  void free(void* p, std::size_t bytes) noexcept {
    if (bytes > kLargest) {
      ::operator delete(p);
      return;
    }
    const std::size_t cls = (bytes + kStep - 1) / kStep;
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free_[cls];
    free_[cls] = b;
  }

 private:
  FreeBlock* free_[kLargest / kStep + 1] = {};
  char* cursor_ = nullptr;
  std::size_t left_ = 0;
};

// One pool for the GUI thread, which alone touches documents. It is never destroyed: handles
// in static variables may let their nodes go after everything else has ended.
NodePool& pool() {
  static NodePool* p = new NodePool;
  return *p;
}

}  // namespace

void* node_memory_allocate(std::size_t bytes) { return pool().allocate(bytes); }
void node_memory_free(void* p, std::size_t bytes) noexcept { pool().free(p, bytes); }

#endif

}  // namespace web
