// Pictures: bitmaps loaded from the resources folder (JPEG or 24-bit BMP), icons alike.
#pragma once

#include <string>
#include <string_view>

#include "platform/bitmap.h"

typedef struct _cairo cairo_t;

namespace vcl {

class TPicture {
 public:
  // Loads a picture file under the resources folder ("title/ie_left1.jpg"). A missing or
  // unreadable file leaves the picture empty and is reported to the trace: pictures that are
  // not drawn yet must not stop a form from loading.
  bool LoadFromResource(std::string_view relative_path);
  // Loads a host file (UTF-8 path); same failure rule.
  bool LoadFromHostFile(const std::string& host_path);
  void Assign(const TPicture& other) { *this = other; }
  void Clear() { bitmap_ = {}; source_.clear(); }

  bool Empty() const { return bitmap_.empty(); }
  int Width() const { return bitmap_.width(); }
  int Height() const { return bitmap_.height(); }
  const platform::Bitmap& Bitmap() const { return bitmap_; }
  void SetBitmap(platform::Bitmap b) { bitmap_ = std::move(b); }
  // The file it was loaded from (relative resource path), for tests and traces.
  const std::string& source() const { return source_; }

  // Paints the picture with its top-left at (x, y), scaled to w x h when stretch, else at its
  // own size, clipped to (x, y, w, h).
  void Draw(cairo_t* cr, int x, int y, int w, int h, bool stretch) const;

  bool operator==(const TPicture& other) const = default;

 private:
  platform::Bitmap bitmap_;
  std::string source_;
};

// Icons are pictures here (the application icon, the console's three icon pictures).
using TIcon = TPicture;

}  // namespace vcl
