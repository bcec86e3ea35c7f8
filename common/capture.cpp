// Screen capture into a new bitmap under the capture lock.
#include <stdexcept>

#include "common/TasbinCommLib.h"
#include "platform/gdi.h"

namespace {

// Largest bitmap the capture will create; beyond it the system has no resources for it.
constexpr long long kMaxCapturePixels = 64LL * 1024 * 1024;

// Leaves the capture lock and releases the screen's device context on every way out.
class CaptureScope {
 public:
  CaptureScope() { EnterCriticalSection(&gCaptureLock); }
  ~CaptureScope() {
    if (bitmap_dc_) DeleteDC(bitmap_dc_);
    if (screen_dc_) ReleaseDC(0, screen_dc_);
    LeaveCriticalSection(&gCaptureLock);
  }
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;

  HDC bitmap_dc_ = 0;
  HDC screen_dc_ = 0;
};

}  // namespace

std::unique_ptr<platform::Bitmap> CaptureScreenRect(int X, int Y, int W, int H) {
  CaptureScope scope;
  auto bitmap = std::make_unique<platform::Bitmap>();
  scope.screen_dc_ = GetWindowDC(0);
  if (W < 0 || H < 0 || static_cast<long long>(W) * H > kMaxCapturePixels) {
    throw std::runtime_error("Out of system resources");
  }
  bitmap->set_size(W, 0);
  bitmap->set_size(W, H);
  if (W > 0 && H > 0) {
    scope.bitmap_dc_ = platform::create_bitmap_dc(bitmap.get());
    StretchBlt(scope.bitmap_dc_, 0, 0, W, H, scope.screen_dc_, X, Y, W, H, SRCCOPY);
  }
  return bitmap;
}
