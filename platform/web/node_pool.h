// Memory for tree nodes: a page makes and drops thousands at a time, so they come from free
// lists of their own sizes rather than from the general heap.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace web {

void* node_memory_allocate(std::size_t bytes);
void node_memory_free(void* p, std::size_t bytes) noexcept;

template <typename T>
struct NodeAllocator {
  using value_type = T;
  NodeAllocator() = default;
  template <typename U>
  NodeAllocator(const NodeAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(node_memory_allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { node_memory_free(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const NodeAllocator<U>&) const noexcept { return true; }
};

// A node held by shared_ptr, with its control block, from the node memory.
template <typename T, typename... Args>
std::shared_ptr<T> make_node(Args&&... args) {
  return std::allocate_shared<T>(NodeAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace web
