// Form layouts as data: the text format, the class registry, and loading a layout into a form.
//
// A layout is UTF-8 text, one form per file, in the nested form of the class library's own
// layout files:
//
//   object Main_f: TMain_f            the root: the form's name and its class
//     Caption = 'Velmira'             texts in single quotes ('' for a quote); 'a' + 'b' joins
//     ClientWidth = 649               numbers: 12, -11, 1.5, $00454545 (hex colour, $00BBGGRR)
//     BorderIcons = [biSystemMenu]    sets in brackets
//     OnShow = FormShow               events name a handler the form class binds
//     object btnRun: TBitBtn          components nest inside their parent control
//       Items = ('a' 'b')             lists in parentheses (texts or numbers)
//       Picture = 'title/a.jpg'       pictures name a file under resources/
//     end
//   end
//
// Lines starting with # are comments. An unknown class, property, handler or component name is
// an error that names the file and the line; nothing is skipped silently.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/vcl/classes.h"
#include "platform/vcl/layout_reader.h"

namespace vcl {

using ComponentFactory = std::function<TComponent*(TComponent* owner)>;

// Makes a class known to the layouts (the browser layer registers its browser control under
// "TWebBrowser", replacing the stand-in).
void register_component_class(const std::string& class_name, ComponentFactory factory);
bool component_class_registered(std::string_view class_name);

// Reads a layout into `root`: the root object's properties go to root (its class must be
// root's ClassName()), nested objects become components owned by root, parented to the control
// they are written in. Throws ELayoutError "file:line: message".
void load_layout_text(TComponent& root, std::string_view text, const std::string& file_name,
                      const HandlerTable& handlers);
void load_layout_file(TComponent& root, const std::string& host_path, const std::string& file_name,
                      const HandlerTable& handlers);

}  // namespace vcl
