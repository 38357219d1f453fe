#include "backend.h"
#include "vcl/graphics.h"
#include "vcl/graphics/bmp.h"

#include <algorithm>

namespace vcl {

void TBitmap::Draw(Pixmap& target, const TRect& dest, const TRect& clip) const {
  DrawPixmap(target, pixels_, dest, clip);
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
  auto copy = std::make_unique<TBitmap>(pixels_);
  copy->bitsPerPixel_ = bitsPerPixel_;
  return copy;
}

void TBitmap::LoadFromStream(TStream& stream) {
  auto bytes = stream.Bytes();
  pixels_ = DecodeBmp(bytes, &bitsPerPixel_);
  Changed();
}

TGIFImage::TGIFImage() = default;

TGIFImage::~TGIFImage() {
  StopTimer();
}

void TGIFImage::Draw(Pixmap& target, const TRect& dest, const TRect& clip) const {
  if (FrameCount() > 0) {
    DrawPixmap(target, (*frames_)[currentFrame_], dest, clip);
  }
}

std::unique_ptr<TGraphic> TGIFImage::Clone() const {
  auto copy = std::make_unique<TGIFImage>();
  copy->width_ = width_;
  copy->height_ = height_;
  copy->frames_ = frames_;
  copy->delaysCs_ = delaysCs_;
  copy->loopCount_ = loopCount_;
  copy->animationSpeed_ = animationSpeed_;
  copy->animate_ = animate_;
  return copy;
}

void TGIFImage::LoadFromStream(TStream& stream) {
  StopTimer();
  GifData gif = DecodeGif(stream.Bytes());
  auto delays = std::make_shared<std::vector<int>>();
  for (const GifFrame& frame : gif.Frames) {
    delays->push_back(frame.DelayCs);
  }
  frames_ = std::make_shared<const std::vector<Pixmap>>(CompositeGifFrames(gif));
  delaysCs_ = std::move(delays);
  width_ = gif.Width;
  height_ = gif.Height;
  loopCount_ = gif.LoopCount;
  currentFrame_ = 0;
  passesLeft_ = loopCount_;
  Changed();
  Schedule();
}

void TGIFImage::SetAnimationSpeed(int speed) {
  animationSpeed_ = std::clamp(speed, 0, 1000);
  StopTimer();
  Schedule();
}

void TGIFImage::SetAnimate(bool animate) {
  animate_ = animate;
  if (!animate_) {
    StopTimer();
  }
  passesLeft_ = loopCount_;
  Schedule();
}

void TGIFImage::SetShown(bool shown) {
  shown_ = shown;
  if (!shown_) {
    StopTimer();
  }
  Schedule();
}

int TGIFImage::FrameDurationMs(int frame) const {
  return GifFrameDurationMs((*delaysCs_)[frame], animationSpeed_);
}

void TGIFImage::Schedule() {
  if (!animate_ || !shown_ || FrameCount() < 2 || timer_ != 0) {
    return;
  }
  int ms = FrameDurationMs(currentFrame_);
  if (ms <= 0) {
    return; // speed 0: the animation stands still
  }
  timer_ = backend::TheBackend().StartTimer(ms, [this] {
    timer_ = 0;
    Step();
  });
}

void TGIFImage::StopTimer() {
  if (timer_ != 0) {
    backend::TheBackend().StopTimer(timer_);
    timer_ = 0;
  }
}

void TGIFImage::Step() {
  int next = currentFrame_ + 1;
  if (next == FrameCount()) {
    // Loop count 0 turns forever; n repeats n more times; none plays once.
    if (loopCount_ != 0) {
      if (passesLeft_ <= 0) {
        return;
      }
      --passesLeft_;
    }
    next = 0;
  }
  currentFrame_ = next;
  Changed();
  Schedule();
}

void TPicture::Assign(const TGraphic* graphic) {
  graphic_ = graphic != nullptr ? graphic->Clone() : nullptr;
  if (graphic_) {
    graphic_->OnChange = [this] {
      if (OnChange) {
        OnChange();
      }
    };
  }
  if (OnChange) {
    OnChange();
  }
}

} // namespace vcl
