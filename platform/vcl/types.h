// Class-library base types: colours, fonts, enumerations, events, window messages and errors.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/win_types.h"

namespace vcl {

class TObject;

// Colours as the class library keeps them: 0x00BBGGRR, or a system colour (high byte 0x80).
using TColor = std::int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clScrollBar = static_cast<TColor>(0x80000000u);
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);
constexpr TColor clWindow = static_cast<TColor>(0x80000005u);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
constexpr TColor clBtnText = static_cast<TColor>(0x80000012u);
constexpr TColor clBtnShadow = static_cast<TColor>(0x80000010u);
constexpr TColor clHighlight = static_cast<TColor>(0x8000000Du);
constexpr TColor clHighlightText = static_cast<TColor>(0x8000000Eu);
constexpr TColor clGrayText = static_cast<TColor>(0x80000011u);
constexpr TColor clActiveCaption = static_cast<TColor>(0x80000002u);
constexpr TColor clCaptionText = static_cast<TColor>(0x80000009u);
constexpr TColor clInfoBk = static_cast<TColor>(0x80000018u);

// 0x00RRGGBB of a colour (system colours resolved to the desktop's scheme).
std::uint32_t color_to_rgb(TColor color);
constexpr TColor RGB(int r, int g, int b) { return r | (g << 8) | (b << 16); }

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::set<TFontStyle>;

// A font: Height < 0 is the character height in pixels (the layouts' form), Height > 0 the
// cell height; Size is points at 96 dots per inch.
struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;
  TColor Color = clWindowText;
  TFontStyles Style;
  int Size() const;
  void SetSize(int points);
  // Pixel size the painter uses.
  int pixel_height() const { return Height < 0 ? -Height : (Height * 3 + 2) / 4; }
  bool operator==(const TFont&) const = default;
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = std::set<TBorderIcon>;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A window message as a form's message handler sees it.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// Event types.
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;

// The class library's error type; its message is GBK text.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A form layout could not be loaded; the message names the file and the line.
class ELayoutError : public Exception {
 public:
  using Exception::Exception;
};

// A component looked up by name or type that is not there.
class EComponentError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace vcl
