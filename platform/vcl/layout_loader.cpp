// Form layouts as data: the text format, the class registry, and loading a layout into a form.
#include "platform/vcl/layout_loader.h"

#include <cctype>
#include <cmath>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/text.h"
#include "platform/vcl/application.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/dx_editors.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/std_controls.h"

namespace vcl {

namespace {

// The built-in classes are filled in on the first call, whoever makes it. A
// register_component_class call therefore always finds them in place and replaces an entry such as
// "TWebBrowser" instead of being overwritten later.
std::map<std::string, ComponentFactory, std::less<>>& registry() {
  static std::map<std::string, ComponentFactory, std::less<>> classes;
  if (classes.empty()) {
    auto add = [&](const char* name, ComponentFactory f) { classes.emplace(name, std::move(f)); };
    add("TPanel", [](TComponent* o) { return new TPanel(o); });
    add("TGroupBox", [](TComponent* o) { return new TGroupBox(o); });
    add("TLabel", [](TComponent* o) { return new TLabel(o); });
    add("TButton", [](TComponent* o) { return new TButton(o); });
    add("TBitBtn", [](TComponent* o) { return new TBitBtn(o); });
    add("TSpeedButton", [](TComponent* o) { return new TSpeedButton(o); });
    add("TCheckBox", [](TComponent* o) { return new TCheckBox(o); });
    add("TEdit", [](TComponent* o) { return new TEdit(o); });
    add("TMemo", [](TComponent* o) { return new TMemo(o); });
    add("TImage", [](TComponent* o) { return new TImage(o); });
    add("TSplitter", [](TComponent* o) { return new TSplitter(o); });
    add("TStatusBar", [](TComponent* o) { return new TStatusBar(o); });
    add("TPageControl", [](TComponent* o) { return new TPageControl(o); });
    add("TTabSheet", [](TComponent* o) { return new TTabSheet(o); });
    add("TTimer", [](TComponent* o) { return new TTimer(o); });
    add("TWebBrowser", [](TComponent* o) { return new TWebBrowser(o); });
    add("TApplicationEvents", [](TComponent* o) { return new TApplicationEvents(o); });
    add("TdxEdit", [](TComponent* o) { return new TdxEdit(o); });
    add("TdxSpinEdit", [](TComponent* o) { return new TdxSpinEdit(o); });
    add("TdxPickEdit", [](TComponent* o) { return new TdxPickEdit(o); });
    add("TdxImageEdit", [](TComponent* o) { return new TdxImageEdit(o); });
    add("TdxCheckEdit", [](TComponent* o) { return new TdxCheckEdit(o); });
    add("TdxEditStyleController", [](TComponent* o) { return new TdxEditStyleController(o); });
  }
  return classes;
}

struct Token {
  enum Kind { kEnd, kIdent, kInt, kFloat, kString, kPunct } kind = kEnd;
  std::string text;  // identifier, UTF-8 string content, or the punctuation character
  std::int64_t i = 0;
  double f = 0;
  int line = 0;
};

class Lexer {
 public:
  Lexer(std::string_view src, LayoutReader& reader) : src_(src), reader_(reader) {}

  // Each call yields one token, tagged with the line it starts on. At the end of the text it
  // yields kEnd, and callers must stop there. Any other character that starts no token ends in
  // error(), which throws, so the function never falls off its end.
  Token next() {
    skip_blanks();
    Token t;
    t.line = line_;
    if (pos_ >= src_.size()) return t;
    const char c = src_[pos_];
    // Identifiers may contain dots after the first character, so a dotted name such as a.b is read
    // as one identifier.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      t.kind = Token::kIdent;
      while (pos_ < src_.size() &&
             (std::isalnum(static_cast<unsigned char>(src_[pos_])) || src_[pos_] == '_' || src_[pos_] == '.'))
        t.text += src_[pos_++];
      return t;
    }
    if (c == '$') {
      ++pos_;
      std::string hex;
      while (pos_ < src_.size() && std::isxdigit(static_cast<unsigned char>(src_[pos_]))) hex += src_[pos_++];
      if (hex.empty()) error("a hexadecimal number is expected after $");
      t.kind = Token::kInt;
      std::uint64_t value = 0;
      if (!parsed_whole(std::from_chars(hex.data(), hex.data() + hex.size(), value, 16), hex))
        error("'$" + hex + "' is not a number in range");
      // The hex digits are read as unsigned 64-bit and reinterpreted, so $00454545 gives 4539717.
      // Sixteen F digits give -1, and seventeen digits overflow and fail.
      t.i = static_cast<std::int64_t>(value);  // $FFFFFFFF... reads as a bit pattern
      return t;
    }
    // A '-' starts a number only when a digit follows it directly; "- 5" is an error at the '-'.
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && pos_ + 1 < src_.size() &&
                                                        std::isdigit(static_cast<unsigned char>(src_[pos_ + 1])))) {
      std::string num(1, c);
      ++pos_;
      bool is_float = false;
      // Any dot makes the token a float, and "1.2.3" then fails because from_chars stops at the
      // second dot and parsed_whole rejects the leftover.
      while (pos_ < src_.size() && (std::isdigit(static_cast<unsigned char>(src_[pos_])) || src_[pos_] == '.')) {
        if (src_[pos_] == '.') is_float = true;
        num += src_[pos_++];
      }
      const char* first = num.data();
      const char* last = num.data() + num.size();
      bool ok;
      if (is_float) {
        t.kind = Token::kFloat;
        // Infinite or NaN results are refused even if from_chars succeeded.
        ok = parsed_whole(std::from_chars(first, last, t.f), num) && std::isfinite(t.f);
      } else {
        t.kind = Token::kInt;
        ok = parsed_whole(std::from_chars(first, last, t.i), num);
      }
      if (!ok) error("'" + num + "' is not a number in range");
      return t;
    }
    if (c == '\'') {
      t.kind = Token::kString;
      ++pos_;
      while (true) {
        // A text must close on its own line; a newline or the end of input first is an error.
        if (pos_ >= src_.size() || src_[pos_] == '\n') error("unterminated text");
        if (src_[pos_] == '\'') {
          // A doubled quote inside a text stands for one quote character: 'it''s' reads as it's.
          if (pos_ + 1 < src_.size() && src_[pos_ + 1] == '\'') {
            t.text += '\'';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        t.text += src_[pos_++];
      }
      return t;
    }
    if (std::string_view("=:[](),+<>").find(c) != std::string_view::npos) {
      t.kind = Token::kPunct;
      t.text = std::string(1, c);
      ++pos_;
      return t;
    }
    error(std::string("unexpected character '") + c + "'");
  }

  int line() const { return line_; }

 private:
  [[noreturn]] void error(const std::string& message) {
    reader_.set_line(line_);
    // reader_.fail throws ELayoutError, which is why this function can be [[noreturn]]. The line
    // is set first so the message names the lexer's current line.
    reader_.fail(message);
  }

  // Whether a conversion took every character of the text and the value fitted.
  static bool parsed_whole(std::from_chars_result r, const std::string& text) {
    // Both checks are needed: ec catches out-of-range values, and ptr catches trailing characters
    // such as "12x".
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
  }

  void skip_blanks() {
    while (pos_ < src_.size()) {
      const char c = src_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '#' && at_line_start()) {
        while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  bool at_line_start() const {
    // Scans backwards from the current position to the previous newline, or to the start of the
    // text, which also counts as a line start.
    for (std::size_t p = pos_; p > 0; --p) {
      const char c = src_[p - 1];
      if (c == '\n') return true;
      if (c != ' ' && c != '\t') return false;
    }
    return true;
  }

  std::string_view src_;
  std::size_t pos_ = 0;
  int line_ = 1;
  LayoutReader& reader_;
};

class Parser {
 public:
  Parser(std::string_view text, LayoutReader& reader, TComponent& root)
      : lexer_(text, reader), reader_(reader), root_(root) {
    // Primes tok_ with the first token, so every parse step can inspect the current token before
    // consuming it.
    advance();
  }

  void parse() {
    expect_ident("object");
    const Token name = take_ident("a name");
    expect_punct(":");
    const Token cls = take_ident("a class name");
    // The root's class must match the form's ClassName() exactly. The root's name is then taken
    // from the layout.
    if (cls.text != root_.ClassName())
      fail_at(cls.line, "the layout is of class '" + cls.text + "', the form is a " + root_.ClassName());
    root_.Name = name.text;
    parse_body(root_);
    // Anything after the root's closing 'end', other than blanks and comments, is rejected.
    if (tok_.kind != Token::kEnd) fail_at(tok_.line, "text after the last 'end'");
  }

  // Every component made while parsing, in creation order. The loader uses it to clear the loading
  // state and call Loaded, including after a failure.
  std::vector<TComponent*> created;
  std::vector<TWinControl*> held;  // containers whose alignment waits for the end

 private:
  void advance() { tok_ = lexer_.next(); }
  [[noreturn]] void fail_at(int line, const std::string& message) {
    reader_.set_line(line);
    reader_.fail(message);
  }
  bool is_ident(const char* word) const { return tok_.kind == Token::kIdent && tok_.text == word; }
  bool is_punct(const char* p) const { return tok_.kind == Token::kPunct && tok_.text == p; }
  void expect_ident(const char* word) {
    if (!is_ident(word)) fail_at(tok_.line, std::string("'") + word + "' is expected");
    advance();
  }
  void expect_punct(const char* p) {
    if (!is_punct(p)) fail_at(tok_.line, std::string("'") + p + "' is expected");
    advance();
  }
  Token take_ident(const char* what) {
    if (tok_.kind != Token::kIdent) fail_at(tok_.line, std::string(what) + " is expected");
    Token t = tok_;
    advance();
    return t;
  }

  // Only windowed containers are held. Each one has DisableAlign called once here and gets
  // EnableAlign once from the loader, in reverse order.
  void hold(TComponent& c) {
    if (auto* w = dynamic_cast<TWinControl*>(&c)) {
      w->DisableAlign();
      held.push_back(w);
    }
  }

  // Reads properties and nested objects until the matching 'end'. Hitting the end of the text
  // first is an error. depth_ counts the open bodies, root included, so parse_child can bound
  // recursion.
  void parse_body(TComponent& target) {
    ++depth_;
    target.set_loading(true);
    hold(target);
    while (true) {
      if (tok_.kind == Token::kEnd) fail_at(tok_.line, "'end' is missing");
      if (is_ident("end")) {
        advance();
        --depth_;
        return;
      }
      if (is_ident("object")) {
        parse_child(target);
        continue;
      }
      const Token prop = take_ident("a property name");
      expect_punct("=");
      PropValue v = parse_value();
      // The reader's line is reset to the property's own line, because parsing the value may have
      // moved it past a multi-line list or joined text; component-side errors then name the
      // property line.
      reader_.set_line(prop.line);
      // A component returns false for a name it does not know, and that is turned into an error
      // here; nothing is skipped.
      if (!target.set_property(prop.text, v, reader_))
        fail_at(prop.line, "unknown property '" + prop.text + "' of " + target.ClassName());
    }
  }

  void parse_child(TComponent& parent) {
    advance();  // object
    const Token name = take_ident("a name");
    expect_punct(":");
    const Token cls = take_ident("a class name");
    // Checked before the component is created, so an overly deep file fails without building
    // anything further.
    if (depth_ >= kMaxNesting)
      fail_at(name.line, "objects nest more than " + std::to_string(kMaxNesting) + " deep");
    auto it = registry().find(cls.text);
    if (it == registry().end()) fail_at(cls.line, "unknown class '" + cls.text + "'");
    // Names must be unique among all of root's components, not only among siblings, because
    // lookups go through root.
    if (root_.FindComponent(name.text)) fail_at(name.line, "a second component named '" + name.text + "'");
    // Every component is created with the root as owner, whatever object it is nested in. It is
    // recorded in created at once, so cleanup after a later failure reaches it.
    TComponent* c = it->second(&root_);
    created.push_back(c);
    c->set_loading(true);
    c->Name = name.text;
    // Only controls get a parent, and it must be a windowed control. A component that is not a
    // TControl is never parented.
    if (auto* control = dynamic_cast<TControl*>(c)) {
      auto* container = dynamic_cast<TWinControl*>(&parent);
      if (!container) fail_at(name.line, "'" + name.text + "' cannot lie on " + parent.ClassName());
      control->SetParent(container);
    }
    parse_body(*c);
  }

  PropValue parse_value() {
    PropValue v;
    v.line = tok_.line;
    switch (tok_.kind) {
      case Token::kInt: v.kind = PropValue::kInt; v.i = tok_.i; advance(); return v;
      case Token::kFloat: v.kind = PropValue::kFloat; v.f = tok_.f; advance(); return v;
      case Token::kIdent: v.kind = PropValue::kIdent; v.s = tok_.text; advance(); return v;
      case Token::kString: {
        // Texts joined with + are concatenated as UTF-8 first and converted to GBK once: 'a' + 'b'
        // gives "ab".
        std::string utf8 = tok_.text;
        advance();
        while (is_punct("+")) {
          advance();
          if (tok_.kind != Token::kString) fail_at(tok_.line, "a text is expected after +");
          utf8 += tok_.text;
          advance();
        }
        v.kind = PropValue::kString;
        v.s = text::utf8_to_gbk(utf8);
        return v;
      }
      case Token::kPunct:
        if (is_punct("[")) {
          v.kind = PropValue::kSet;
          advance();
          // Set members are identifiers separated by commas. [] gives an empty set, and a member
          // followed by anything other than ',' or ']' is an error.
          while (!is_punct("]")) {
            v.items.push_back(take_ident("a set member").text);
            if (is_punct(",")) advance();
            else if (!is_punct("]")) fail_at(tok_.line, "',' or ']' is expected");
          }
          advance();
          return v;
        }
        if (is_punct("(")) {
          v.kind = PropValue::kList;
          advance();
          // List items are separated only by blanks, not commas. Texts are converted to GBK and
          // integers stored as decimal text, so (1 'x') gives "1" and "x". Floats and identifiers
          // are rejected, and so is a list left open at the end of the text.
          while (!is_punct(")")) {
            if (tok_.kind == Token::kString) v.items.push_back(text::utf8_to_gbk(tok_.text));
            else if (tok_.kind == Token::kInt) v.items.push_back(std::to_string(tok_.i));
            else fail_at(tok_.line, "a text or a number is expected in the list");
            advance();
          }
          advance();
          return v;
        }
        break;
      case Token::kEnd: break;
    }
    fail_at(tok_.line, "a value is expected");
  }

  // Real forms nest a few levels; the limit keeps a broken file from exhausting the stack.
  static constexpr int kMaxNesting = 64;

  Token tok_;
  int depth_ = 0;
  Lexer lexer_;
  LayoutReader& reader_;
  TComponent& root_;
};

}  // namespace

void register_component_class(const std::string& class_name, ComponentFactory factory) {
  registry()[class_name] = std::move(factory);
}

bool component_class_registered(std::string_view class_name) {
  return registry().find(class_name) != registry().end();
}

void load_layout_text(TComponent& root, std::string_view text, const std::string& file_name,
                      const HandlerTable& handlers) {
  // The reader keeps a pointer to handlers, so the table must outlive the call. It is only used
  // while this function runs.
  LayoutReader reader(file_name, &handlers);
  reader.set_root(&root);
  Parser parser(text, reader, root);
  try {
    parser.parse();
    // Deferred work runs only after the whole layout has been read, so it can refer to components
    // declared later in the file.
    reader.run_deferred();
  } catch (...) {
    root.set_loading(false);
    for (TComponent* c : parser.created) c->set_loading(false);
    for (auto it = parser.held.rbegin(); it != parser.held.rend(); ++it) (*it)->EnableAlign();
    throw;
  }
  // Loading is cleared on every component before any Loaded call, so a Loaded handler sees the
  // rest of the form out of the loading state. Children are completed in creation order and the
  // root last.
  for (TComponent* c : parser.created) c->set_loading(false);
  root.set_loading(false);
  for (TComponent* c : parser.created) c->Loaded();
  root.Loaded();
  // Containers align last-read first, the root last, so every size is final when it aligns.
  for (auto it = parser.held.rbegin(); it != parser.held.rend(); ++it) (*it)->EnableAlign();
}

void load_layout_file(TComponent& root, const std::string& host_path, const std::string& file_name,
                      const HandlerTable& handlers) {
  // Read in binary mode, so the text reaches the lexer unchanged; carriage returns are then
  // skipped as blanks.
  std::ifstream in(host_path, std::ios::binary);
  // The message gives the display name and the host path, but no line, because nothing has been
  // read yet.
  if (!in) throw ELayoutError(file_name + ": cannot read the layout file " + host_path);
  std::ostringstream text;
  text << in.rdbuf();
  load_layout_text(root, text.str(), file_name, handlers);
}

}  // namespace vcl
