// Live element collections: a slice of the document order, or the matches of one tag name.
#include "platform/web/html_collection.h"

#include "platform/web/document.h"

namespace web {

namespace {

// The descendants of a detached element in document order, walked with a stack of our own.
void collect_detached(const Element& root, const std::string& tag, std::vector<Element*>& out) {
  // A stack: children are pushed last to first, so the first child pops first and its own children
  // land above its siblings. For children A and B, A's whole subtree comes out before B, which is
  // document order.
  std::vector<Element*> todo;
  auto push_children = [&todo](const Element& e) {
    const auto& kids = e.child_nodes();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      if ((*it)->is_element()) todo.push_back(static_cast<Element*>(it->get()));
    }
  };
  push_children(root);
  while (!todo.empty()) {
    Element* e = todo.back();
    todo.pop_back();
    // An empty tag or "*" matches every element; only element nodes ever reach the stack.
    if (tag.empty() || tag == "*" || e->local_name() == tag) out.push_back(e);
    push_children(*e);
  }
}

}  // namespace

HtmlCollection::HtmlCollection(std::shared_ptr<Document> document, ElementPtr root, std::string tag)
    : document_(std::move(document)), root_(std::move(root)), tag_(std::move(tag)) {}

void HtmlCollection::refresh() const {
  document_->check_open();
  // version_ starts at all ones, so the first call always builds; after that, only a move of the
  // tree version rebuilds.
  if (version_ == document_->tree_version()) return;
  const auto& order = document_->element_order();
  version_ = document_->tree_version();
  filtered_.clear();
  // A null root stands for the whole document and counts as connected. A detached root has no
  // place in the document order, so its subtree is walked and always listed.
  const bool connected = !root_ || root_->is_connected();
  if (!connected) {
    collect_detached(*root_, tag_, filtered_);
    use_filtered_ = true;
    return;
  }
  // The +1 skips the root itself. A root at index 4 with order_end_ 9 gives the slice 5 to 8, four
  // elements.
  begin_ = root_ ? root_->order_index_ + 1 : 0;
  end_ = root_ ? root_->order_end_ : static_cast<std::uint32_t>(order.size());
  // Without a tag filter no list is kept; item reads the document order directly.
  use_filtered_ = !tag_.empty() && tag_ != "*";
  if (!use_filtered_) return;
  for (std::uint32_t i = begin_; i < end_; ++i) {
    if (order[i]->local_name() == tag_) filtered_.push_back(order[i]);
  }
}

int HtmlCollection::length() const {
  refresh();
  return static_cast<int>(use_filtered_ ? filtered_.size() : end_ - begin_);
}

ElementPtr HtmlCollection::item(int index) const {
  refresh();
  const int count = static_cast<int>(use_filtered_ ? filtered_.size() : end_ - begin_);
  if (index < 0 || index >= count) return nullptr;
  Element* e = use_filtered_ ? filtered_[static_cast<std::size_t>(index)]
                             : document_->element_order()[begin_ + static_cast<std::uint32_t>(index)];
  return std::static_pointer_cast<Element>(e->shared_from_this());
}

}  // namespace web
