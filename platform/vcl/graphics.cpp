// Pictures: bitmaps loaded from the resources folder (JPEG or 24-bit BMP), icons alike.
#include "platform/vcl/graphics.h"

#include <cairo.h>

#include "platform/image.h"
#include "platform/queue.h"
#include "platform/resources.h"

namespace vcl {

// Loads through the full host path, then overwrites source_ with the relative path, so source()
// reports "title/a.jpg" rather than the host path, whether or not the load worked.
bool TPicture::LoadFromResource(std::string_view relative_path) {
  const bool ok = LoadFromHostFile(platform::resource_path(relative_path));
  source_ = std::string(relative_path);
  return ok;
}

bool TPicture::LoadFromHostFile(const std::string& host_path) {
  platform::Bitmap loaded;
  std::string error;
  source_ = host_path;
  if (!platform::load_image_file(host_path, loaded, error)) {
    // On failure any earlier image is dropped as well, so Empty() turns true and Draw paints
    // nothing.
    bitmap_ = {};
    platform::trace_note("FIXME: picture " + host_path + " not loaded (" + error + "); shown empty");
    return false;
  }
  bitmap_ = std::move(loaded);
  return true;
}

void TPicture::Draw(cairo_t* cr, int x, int y, int w, int h, bool stretch) const {
  if (bitmap_.empty() || w <= 0 || h <= 0) return;
  // cairo_surface() needs a mutable bitmap; the surface only reads it here.
  platform::Bitmap& pixels = const_cast<platform::Bitmap&>(bitmap_);
  cairo_surface_t* surface = pixels.cairo_surface();
  if (!surface) return;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  // With stretch, a 100x50 bitmap drawn at w=200, h=100 is scaled by 2 in both directions; without
  // it, the bitmap keeps its own size and the clip crops anything past w x h.
  if (stretch) cairo_scale(cr, static_cast<double>(w) / bitmap_.width(),
                           static_cast<double>(h) / bitmap_.height());
  cairo_set_source_surface(cr, surface, 0, 0);
  // Nearest-neighbour filtering keeps scaled pixels hard-edged instead of blurred.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  // Destroyed only after cairo_restore, once the source pattern that referred to it has been
  // dropped.
  cairo_surface_destroy(surface);
}

}  // namespace vcl
