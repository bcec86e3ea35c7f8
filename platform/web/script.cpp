// MuJS bindings: document, element wrappers (cached per node), window.scrollTo and screen.
//
// MuJS reports errors by longjmp. So a callback first does every engine call that can throw
// (reading its arguments), then runs the C++ work inside guard(), which catches exceptions and
// leaves results and errors in the engine object, and only then pushes the result or raises the
// error: no longjmp ever crosses a frame that holds C++ objects.
#include "platform/web/script.h"

#include <mujs.h>

#include <cstdio>

#include "platform/web/document.h"
#include "platform/web/dom_error.h"

namespace web {

namespace {

// Tags that wrappers carry: js_touserdata and js_isuserdata accept only userdata made with the
// same tag, so an element wrapper cannot be taken for the document or for any other object.
constexpr const char* kElementTag = "Element";
constexpr const char* kDocumentTag = "Document";

// The context pointer is the ScriptEngine itself, set in its constructor before any callback can
// run.
ScriptEngine& engine(js_State* J) { return *static_cast<ScriptEngine*>(js_getcontext(J)); }

// Runs the C++ part of a callback. False when it threw; the message is then in engine().error.
template <typename F>
bool guard(js_State* J, F&& work) {
  ScriptEngine& e = engine(J);
  // Reset first, so work that sets no result, such as click() or a setter, makes the call return
  // undefined.
  e.result = ScriptEngine::Result::undefined;
  try {
    work(e);
    return true;
  } catch (const std::exception& ex) {
    e.error = ex.what();
  } catch (...) {
    e.error = "unknown error";
  }
  return false;
}

// Each wrapper owns a heap-allocated ElementPtr, freed when the engine finalizes the wrapper,
// which drops that hold on the element.
void finalize_element(js_State*, void* p) { delete static_cast<ElementPtr*>(p); }

// Pushes the one wrapper of an element, making it on first use.
void push_element(js_State* J, const ElementPtr& element) {
  if (!element) {
    js_pushnull(J);
    return;
  }
  // The element's address, printed with %p, keys the "nodes" registry object, so the same element
  // always yields the same wrapper and === compares elements. The registry keeps every wrapper
  // reachable, so its element stays held while the engine lives.
  char key[32];
  std::snprintf(key, sizeof key, "%p", static_cast<const void*>(element.get()));
  js_getregistry(J, "nodes");
  js_getproperty(J, -1, key);
  if (js_isuserdata(J, -1, kElementTag)) {
    js_rot2pop1(J);
    return;
  }
  // Miss: the undefined is popped; js_newuserdata takes the element prototype off the stack and
  // pushes the new wrapper, whose copy is stored under the key in nodes at -3 before nodes is
  // dropped.
  js_pop(J, 1);
  js_getregistry(J, "ElementPrototype");
  js_newuserdata(J, kElementTag, new ElementPtr(element), finalize_element);
  js_copy(J, -1);
  js_setproperty(J, -3, key);
  js_rot2pop1(J);
}

// Pushes what guard() left in the engine, or raises its error.
void finish(js_State* J, bool ok) {
  ScriptEngine& e = engine(J);
  // js_error longjmps and never returns, so the switch runs only when guard() succeeded.
  if (!ok) js_error(J, "%s", e.error.c_str());
  switch (e.result) {
    case ScriptEngine::Result::undefined: js_pushundefined(J); break;
    case ScriptEngine::Result::null: js_pushnull(J); break;
    case ScriptEngine::Result::boolean: js_pushboolean(J, e.result_bool); break;
    case ScriptEngine::Result::number: js_pushnumber(J, e.result_number); break;
    case ScriptEngine::Result::string: js_pushstring(J, e.result_string.c_str()); break;
    case ScriptEngine::Result::element:
      push_element(J, e.result_element);
      // Cleared once pushed, so the engine does not keep the last returned element alive.
      e.result_element.reset();
      break;
    case ScriptEngine::Result::rect: {
      static const char* names[6] = {"left", "top", "right", "bottom", "width", "height"};
      js_newobject(J);
      for (int i = 0; i < 6; ++i) {
        js_pushnumber(J, e.result_rect[i]);
        js_setproperty(J, -2, names[i]);
      }
      break;
    }
  }
}

void set_string(ScriptEngine& e, std::string s) {
  e.result = ScriptEngine::Result::string;
  e.result_string = std::move(s);
}
void set_number(ScriptEngine& e, double v) {
  e.result = ScriptEngine::Result::number;
  e.result_number = v;
}
void set_element(ScriptEngine& e, ElementPtr el) {
  e.result = ScriptEngine::Result::element;
  e.result_element = std::move(el);
}

// Argument 0 is the this value; js_touserdata raises a TypeError when it is not an element
// wrapper, before any C++ object exists on the frame.
Element* self(js_State* J) { return static_cast<ElementPtr*>(js_touserdata(J, 0, kElementTag))->get(); }

// --- element getters ---
#define ELEMENT_GETTER(name, body)                      \
  void name(js_State* J) {                              \
    Element* el = self(J);                              \
    finish(J, guard(J, [el](ScriptEngine& e) { (void)e; body; })); \
  }

// Each getter takes its element before guard(), runs the body inside it and pushes the result with
// finish(); click() sets nothing and so returns undefined.
ELEMENT_GETTER(el_tagName, set_string(e, el->tagName()))
ELEMENT_GETTER(el_id, set_string(e, el->id_utf8()))
ELEMENT_GETTER(el_className, set_string(e, el->className_utf8()))
ELEMENT_GETTER(el_innerHTML, set_string(e, el->innerHTML_utf8()))
ELEMENT_GETTER(el_outerHTML, set_string(e, el->outerHTML_utf8()))
ELEMENT_GETTER(el_innerText, set_string(e, el->innerText_utf8()))
ELEMENT_GETTER(el_offsetTop, set_number(e, el->offsetTop()))
ELEMENT_GETTER(el_offsetLeft, set_number(e, el->offsetLeft()))
ELEMENT_GETTER(el_offsetWidth, set_number(e, el->offsetWidth()))
ELEMENT_GETTER(el_offsetHeight, set_number(e, el->offsetHeight()))
ELEMENT_GETTER(el_scrollHeight, set_number(e, el->scrollHeight()))
ELEMENT_GETTER(el_scrollWidth, set_number(e, el->scrollWidth()))
ELEMENT_GETTER(el_offsetParent, set_element(e, el->offsetParent()))
ELEMENT_GETTER(el_parentNode, set_element(e, el->parentElement()))
ELEMENT_GETTER(el_click, el->click())
void el_getBoundingClientRect(js_State* J) {
  Element* el = self(J);
  finish(J, guard(J, [el](ScriptEngine& e) {
    const ClientRect r = el->getBoundingClientRect();
    e.result = ScriptEngine::Result::rect;
    e.result_rect[0] = r.left;
    e.result_rect[1] = r.top;
    e.result_rect[2] = r.right;
    e.result_rect[3] = r.bottom;
    e.result_rect[4] = r.width;
    e.result_rect[5] = r.height;
  }));
}

void el_setInnerHTML(js_State* J) {
  Element* el = self(J);
  // js_tostring converts the argument in place on the stack, so the pointer stays valid for this
  // call; a missing argument becomes the string "undefined".
  const char* html = js_tostring(J, 1);
  finish(J, guard(J, [el, html](ScriptEngine&) { el->setInnerHTML_utf8(html); }));
}

void el_getAttribute(js_State* J) {
  Element* el = self(J);
  const char* name = js_tostring(J, 1);
  finish(J, guard(J, [el, name](ScriptEngine& e) {
    // An absent attribute gives null, while a present but empty one gives the empty string.
    auto v = el->getAttribute_utf8(name);
    if (v) {
      set_string(e, std::move(*v));
    } else {
      e.result = ScriptEngine::Result::null;
    }
  }));
}

void el_setAttribute(js_State* J) {
  Element* el = self(J);
  const char* name = js_tostring(J, 1);
  // The engine's ToString: a number is stored as its decimal text.
  const char* value = js_tostring(J, 2);
  finish(J, guard(J, [el, name, value](ScriptEngine&) { el->setAttribute_utf8(name, value); }));
}

// --- document ---
#define DOCUMENT_GETTER(name, body)                 \
  void name(js_State* J) {                          \
    finish(J, guard(J, [](ScriptEngine& e) { body; })); \
  }

// The document getters ignore their this value and always read the engine's own document.
DOCUMENT_GETTER(doc_body, set_element(e, e.document().body()))
DOCUMENT_GETTER(doc_documentElement, set_element(e, e.document().documentElement()))
DOCUMENT_GETTER(doc_title, set_string(e, e.document().title_utf8()))
DOCUMENT_GETTER(doc_URL, set_string(e, e.document().URL_utf8()))

void doc_getElementById(js_State* J) {
  const char* id = js_tostring(J, 1);
  finish(J, guard(J, [id](ScriptEngine& e) { set_element(e, e.document().getElementById_utf8(id)); }));
}

void doc_getElementsByTagName(js_State* J) {
  const char* name = js_tostring(J, 1);
  // A plain array of the wrappers stands in for the collection.
  if (!guard(J, [name](ScriptEngine& e) {
        const HtmlCollection list = e.document().getElementsByTagName(name);
        e.result_list.clear();
        for (int i = 0; i < list.length(); ++i) e.result_list.push_back(list.item(i));
      }))
    js_error(J, "%s", engine(J).error.c_str());
  ScriptEngine& e = engine(J);
  js_newarray(J);
  for (std::size_t i = 0; i < e.result_list.size(); ++i) {
    push_element(J, e.result_list[i]);
    js_setindex(J, -2, static_cast<int>(i));
  }
  e.result_list.clear();
}

// --- window ---
void win_scrollTo(js_State* J) {
  // Missing or non-numeric arguments convert to 0, so scrollTo() with no arguments asks for (0,
  // 0).
  const int x = js_tointeger(J, 1);
  const int y = js_tointeger(J, 2);
  finish(J, guard(J, [x, y](ScriptEngine& e) { e.document().parentWindow().scrollTo(x, y); }));
}

DOCUMENT_GETTER(win_pageYOffset, set_number(e, e.document().parentWindow().scroll_y()))
DOCUMENT_GETTER(win_pageXOffset, set_number(e, e.document().parentWindow().scroll_x()))
DOCUMENT_GETTER(screen_availHeight, set_number(e, e.document().parentWindow().screen_availHeight()))

void define_getter(js_State* J, const char* name, js_CFunction get, js_CFunction set = nullptr) {
  // With the object at -3, the getter and a setter, or undefined for none, are pushed and
  // js_defaccessor pops both; without a setter an assignment never reaches C++.
  js_newcfunction(J, get, name, 0);
  if (set) {
    js_newcfunction(J, set, name, 1);
  } else {
    js_pushundefined(J);
  }
  js_defaccessor(J, -3, name, JS_DONTENUM);
}

void define_method(js_State* J, const char* name, js_CFunction f, int length) {
  js_newcfunction(J, f, name, length);
  js_defproperty(J, -2, name, JS_DONTENUM);
}

}  // namespace

ScriptEngine::ScriptEngine(Document& document) : J_(js_newstate(nullptr, nullptr, 0)), document_(document) {
  if (!J_) throw DomError("the script engine cannot start");
  js_setcontext(J_, this);
  js_newobject(J_);
  js_setregistry(J_, "nodes");

  // The element prototype is filled on a fresh object and then moved into the registry, where
  // push_element() takes it for each new wrapper.
  js_newobject(J_);
  define_getter(J_, "tagName", el_tagName);
  define_getter(J_, "nodeName", el_tagName);
  define_getter(J_, "id", el_id);
  define_getter(J_, "className", el_className);
  define_getter(J_, "innerHTML", el_innerHTML, el_setInnerHTML);
  define_getter(J_, "outerHTML", el_outerHTML);
  define_getter(J_, "innerText", el_innerText);
  define_getter(J_, "offsetTop", el_offsetTop);
  define_getter(J_, "offsetLeft", el_offsetLeft);
  define_getter(J_, "offsetWidth", el_offsetWidth);
  define_getter(J_, "offsetHeight", el_offsetHeight);
  define_getter(J_, "offsetParent", el_offsetParent);
  define_getter(J_, "scrollHeight", el_scrollHeight);
  define_getter(J_, "scrollWidth", el_scrollWidth);
  define_getter(J_, "parentNode", el_parentNode);
  define_getter(J_, "parentElement", el_parentNode);
  define_method(J_, "getAttribute", el_getAttribute, 2);
  define_method(J_, "setAttribute", el_setAttribute, 3);
  define_method(J_, "getBoundingClientRect", el_getBoundingClientRect, 0);
  define_method(J_, "click", el_click, 0);
  js_setregistry(J_, "ElementPrototype");

  // The document's accessors live on an object that becomes the prototype of a userdata with no
  // C++ data behind it.
  js_newobject(J_);
  define_getter(J_, "body", doc_body);
  define_getter(J_, "documentElement", doc_documentElement);
  define_getter(J_, "title", doc_title);
  define_getter(J_, "URL", doc_URL);
  define_method(J_, "getElementById", doc_getElementById, 1);
  define_method(J_, "getElementsByTagName", doc_getElementsByTagName, 1);
  js_newuserdata(J_, kDocumentTag, nullptr, nullptr);
  js_setglobal(J_, "document");

  // The global object is the window.
  js_pushglobal(J_);
  // scrollTo and the offsets go directly on the global; screen and window are read-only
  // properties, window pointing back to the global.
  define_method(J_, "scrollTo", win_scrollTo, 2);
  define_getter(J_, "pageYOffset", win_pageYOffset);
  define_getter(J_, "pageXOffset", win_pageXOffset);
  js_newobject(J_);
  define_getter(J_, "availHeight", screen_availHeight);
  js_defproperty(J_, -2, "screen", JS_READONLY);
  js_pushglobal(J_);
  js_defproperty(J_, -2, "window", JS_READONLY);
  js_pop(J_, 1);
}

ScriptEngine::~ScriptEngine() { js_freestate(J_); }

std::string ScriptEngine::run(std::string_view code, std::string_view language) {
  std::string lang(language);
  // Language names compare without case: "JScript" and "JS" are accepted, "VBScript" throws, and
  // an empty language counts as JavaScript.
  for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!lang.empty() && lang != "javascript" && lang != "jscript" && lang != "js")
    throw DomError("unsupported script language: " + std::string(language));
  // Copied because the engine needs a NUL-terminated string, which a string_view need not be.
  const std::string source(code);
  // Compile errors and runtime errors both leave the error value on the stack; undefined is pushed
  // as this for the call with no arguments, and js_trystring falls back to "Error" if converting
  // the value itself fails.
  if (js_ploadstring(J_, "[execScript]", source.c_str()) || (js_pushundefined(J_), js_pcall(J_, 0))) {
    std::string message = js_trystring(J_, -1, "Error");
    js_pop(J_, 1);
    throw DomError(message);
  }
  // On success the call's result is on top, converted to text, or "undefined" if that conversion
  // fails.
  std::string value = js_trystring(J_, -1, "undefined");
  js_pop(J_, 1);
  return value;
}

}  // namespace web
