// Nodes of the document tree: the shared base, text and comments. Elements are in element.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace web {

class Document;
class Element;

enum class NodeType { element = 1, text = 3, comment = 8 };

// A node is held by shared_ptr, like a COM reference: a handle the program keeps stays valid
// after the node leaves the tree or its document is replaced. The parent link is a plain pointer
// that the parent clears when it lets the node go or is destroyed itself.
class Node : public std::enable_shared_from_this<Node> {
 public:
  Node(NodeType type, std::weak_ptr<Document> document) : type_(type), document_(std::move(document)) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeType type() const { return type_; }
  bool is_element() const { return type_ == NodeType::element; }
  Element* parent() const { return parent_; }
  // The document this node was made for; null once that document has been destroyed.
  std::shared_ptr<Document> owner_document() const { return document_.lock(); }

 protected:
  friend class Element;
  friend class TreeAccess;
  NodeType type_;
  Element* parent_ = nullptr;
  std::weak_ptr<Document> document_;
};

// Text and comment nodes carry their data in UTF-8.
class CharacterData : public Node {
 public:
  CharacterData(NodeType type, std::weak_ptr<Document> document, std::string data)
      : Node(type, std::move(document)), data_(std::move(data)) {}
  const std::string& data() const { return data_; }
  // Only the parser writes the data, while it builds a tree that nothing has read yet.
  void append_data(std::string_view more) { data_.append(more); }

 private:
  std::string data_;
};

using NodePtr = std::shared_ptr<Node>;
using ElementPtr = std::shared_ptr<Element>;

}  // namespace web
