// click(): the page's declarative behaviour, then the default action of a link or a submit
// button handed to the document's host; and the body's text range.
#include <algorithm>

#include "platform/web/document.h"
#include "platform/queue.h"
#include "platform/text.h"
#include "platform/web/document_host.h"
#include "platform/web/dom_error.h"
#include "platform/web/style.h"
#include "platform/web/text_range.h"
#include "platform/web/url.h"

namespace web {

namespace {

std::string lower(std::string_view s) { return text::to_lower(s); }

// Rewrites the display declaration of an inline style, keeping the others.
void set_display(Element& e, std::string_view display) {
  // Example: "color:red; Display :none" with "block" becomes "color:red;display:block". Every
  // declaration is kept in order except blank ones and any display one, whose name is compared
  // lowercased and without spaces; the new display always comes last.
  const std::string style = e.getAttribute_utf8("style").value_or("");
  std::string out;
  std::string_view rest = style;
  while (!rest.empty()) {
    const std::size_t semi = rest.find(';');
    std::string_view decl = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    const std::size_t colon = decl.find(':');
    std::string name = lower(decl.substr(0, colon == std::string_view::npos ? decl.size() : colon));
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    if (name == "display" || decl.find_first_not_of(" \t\r\n") == std::string_view::npos) continue;
    out.append(decl);
    out.push_back(';');
  }
  out.append("display:");
  out.append(display);
  e.setAttribute_utf8("style", out);
}

// data-sim-click="show:ID hide:ID toggle:ID ..."
void run_page_behaviour(Document& doc, const Element& e) {
  const auto actions = e.getAttribute_utf8("data-sim-click");
  if (!actions) return;
  std::string_view list = *actions;
  // Actions run left to right, so "hide:a show:a" leaves a shown. A token without a colon (such as
  // the empty one between two spaces), one naming no element, or one with an unknown verb is
  // skipped.
  while (!list.empty()) {
    const std::size_t space = list.find(' ');
    const std::string_view action = list.substr(0, space);
    list = space == std::string_view::npos ? std::string_view() : list.substr(space + 1);
    const std::size_t colon = action.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view verb = action.substr(0, colon);
    ElementPtr target = doc.getElementById_utf8(action.substr(colon + 1));
    if (!target) continue;
    if (verb == "show") {
      set_display(*target, "block");
    } else if (verb == "hide") {
      set_display(*target, "none");
    } else if (verb == "toggle") {
      Style parent;
      // Decides by the target's computed style, not by its inline text alone.
      const bool hidden = compute_style(*target, parent, 0).display == Display::none;
      set_display(*target, hidden ? "block" : "none");
    }
  }
}

// The fields a form submits, in document order, as the HTML form algorithm picks them.
std::vector<std::pair<std::string, std::string>> form_fields(Document& doc, const Element& form,
                                                             const Element* submitter) {
  std::vector<std::pair<std::string, std::string>> fields;
  const HtmlCollection all = form.all();
  for (int i = 0; i < all.length(); ++i) {
    const ElementPtr e = all.item(i);
    const std::string& tag = e->local_name();
    const auto name = e->getAttribute_utf8("name");
    // Elements without a name, with an empty one, or with a disabled attribute of any value submit
    // nothing.
    if (!name || name->empty() || e->getAttribute_utf8("disabled")) continue;
    if (tag == "input") {
      const std::string type = lower(e->getAttribute_utf8("type").value_or("text"));
      // Button-like inputs count only as the submitter and only of type submit; an image submitter
      // adds no field.
      if (type == "submit" || type == "image" || type == "button" || type == "reset") {
        if (e.get() == submitter && type == "submit")
          fields.emplace_back(*name, e->getAttribute_utf8("value").value_or(""));
        continue;
      }
      if (type == "file") continue;
      // Unchecked boxes and radios are left out; checked ones without a value send "on".
      if ((type == "checkbox" || type == "radio") && !e->getAttribute_utf8("checked")) continue;
      fields.emplace_back(*name, e->getAttribute_utf8("value").value_or(
                                     type == "checkbox" || type == "radio" ? "on" : ""));
    } else if (tag == "button") {
      if (e.get() == submitter) fields.emplace_back(*name, e->getAttribute_utf8("value").value_or(""));
    } else if (tag == "textarea") {
      fields.emplace_back(*name, e->innerText_utf8());
    } else if (tag == "select") {
      // The first option marked selected wins, else the first option. Its value attribute is sent,
      // else its text; a select with no options sends nothing.
      const HtmlCollection options = e->getElementsByTagName("option");
      ElementPtr chosen;
      for (int k = 0; k < options.length(); ++k) {
        if (options.item(k)->getAttribute_utf8("selected")) {
          chosen = options.item(k);
          break;
        }
      }
      if (!chosen && options.length() > 0) chosen = options.item(0);
      if (chosen) fields.emplace_back(*name, chosen->getAttribute_utf8("value").value_or(chosen->innerText_utf8()));
    }
  }
  (void)doc;
  return fields;
}

void submit_form(Document& doc, DocumentHost& host, const Element& form, const Element* submitter) {
  const auto fields = form_fields(doc, form, submitter);
  PageRequest request;
  request.referrer = doc.URL_utf8();
  request.form_fields = fields;
  const std::string action = form.getAttribute_utf8("action").value_or("");
  std::string url = resolve_url(doc.URL_utf8(), action);
  const std::string method = lower(form.getAttribute_utf8("method").value_or("get"));
  // Any method other than post, in any case, submits as GET.
  if (method == "post") {
    request.method = "POST";
  } else {
    // GET: the fields replace the action's query; a fragment does not travel.
    url = url.substr(0, url.find('#'));
    // The fragment is cut before the query, so a "?" inside a fragment cannot survive: "f#a?b"
    // becomes "f", where cutting at "?" first would leave "f#a".
    url = url.substr(0, url.find('?'));
    url += "?" + form_urlencode(fields);
  }
  request.url = url;
  host.navigate(request, form.getAttribute_utf8("target").value_or(""));
}

// Scrolls to the element a same-page address names ("#" alone: the top).
void follow_fragment(Document& doc, std::string_view fragment) {
  // The "top" check is case-sensitive; an unknown name scrolls nothing.
  if (fragment.empty() || fragment == "top") {
    doc.parentWindow().scrollTo(0, 0);
    return;
  }
  // An id is tried first, then the name of the first <a> element in document order that has it.
  ElementPtr target = doc.getElementById_utf8(fragment);
  if (!target) {
    const HtmlCollection anchors = doc.getElementsByTagName("a");
    for (int i = 0; i < anchors.length() && !target; ++i) {
      if (anchors.item(i)->getAttribute_utf8("name") == std::string(fragment)) target = anchors.item(i);
    }
  }
  // Only the vertical position changes, to the top of the target's layout box.
  if (target) doc.parentWindow().scrollTo(doc.parentWindow().scroll_x(), target->layout_box().y);
}

void follow_link(Document& doc, const Element& anchor) {
  const auto href = anchor.getAttribute_utf8("href");
  if (!href) return;
  // Leading spaces are dropped before the scheme check, so " JavaScript:x" is ignored too. Only
  // the first 11 characters, the length of "javascript:", are lowercased and compared.
  std::string_view h = *href;
  while (!h.empty() && h.front() == ' ') h.remove_prefix(1);
  // Script addresses are never run.
  if (lower(h.substr(0, 11)) == "javascript:") return;
  const std::string url = resolve_url(doc.URL_utf8(), h);
  const std::string target = anchor.getAttribute_utf8("target").value_or("");
  const std::string& here = doc.URL_utf8();
  const std::size_t hash = url.find('#');
  const bool same_page = hash != std::string::npos && url.compare(0, hash, here, 0, here.find('#')) == 0 &&
                         here.substr(0, here.find('#')).size() == hash && lower(target) != "_blank";
  if (same_page) {
    follow_fragment(doc, std::string_view(url).substr(hash + 1));
    return;
  }
  DocumentHost* host = doc.host();
  if (!host) return;
  PageRequest request;
  request.url = url;
  request.referrer = here;
  host->navigate(request, target);
}

// The clicked element as the loop trace names it: its tag with the attributes that tell it apart.
std::string describe_for_trace(const Element& e) {
  // Example: an <a> with id "go" and href "x.html" gives <a id="go" href="x.html">. Attributes
  // always come in the order id, class, href, whatever their order in the page.
  std::string out = "<" + e.local_name();
  for (const char* name : {"id", "class", "href"}) {
    if (const auto value = e.getAttribute_utf8(name)) {
      out += std::string(" ") + name + "=\"" + *value + "\"";
    }
  }
  return out + ">";
}

}  // namespace

void Element::click() {
  Document& doc = checked_document();
  if (!doc.isHTML()) return;
  platform::trace_note("page: click " + describe_for_trace(*this));
  auto keep = shared_from_this();  // a behaviour may take this element out of the tree
  // The click goes to this element and bubbles: each element on the way runs its behaviour,
  // and the nearest link or submit button does its default action.
  const Element* activator = nullptr;
  // Every ancestor runs its behaviour even after the activator is found. A button of type button
  // is no activator, so a link around it still navigates.
  for (const Element* e = this; e; e = e->parent_) {
    run_page_behaviour(doc, *e);
    if (activator) continue;
    const std::string& n = e->local_name_;
    if (n == "a" && e->getAttribute_utf8("href")) {
      activator = e;
    } else if (n == "button" || n == "input") {
      // A button defaults to submit and an input to text; the type is compared case-insensitively.
      const std::string type = lower(e->getAttribute_utf8("type").value_or(n == "button" ? "submit" : "text"));
      if (type == "submit" || type == "image") activator = e;
    }
  }
  if (!activator) return;
  if (activator->local_name_ == "a") {
    follow_link(doc, *activator);
    return;
  }
  // The form is the activator's nearest <form> ancestor. A submit button outside any form, or a
  // document without a host, does nothing.
  const Element* form = activator->parent_;
  while (form && form->local_name_ != "form") form = form->parent_;
  DocumentHost* host = doc.host();
  if (form && host) submit_form(doc, *host, *form, activator);
}

std::shared_ptr<TextRange> Element::createTextRange() {
  checked_document();
  // Only the body element can make a range; any other element throws a DomError naming its tag.
  if (local_name_ != "body") throw DomError("a text range needs the body element, not <" + local_name_ + ">");
  return std::make_shared<TextRange>(std::static_pointer_cast<Element>(shared_from_this()));
}

}  // namespace web
