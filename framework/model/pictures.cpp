#include "model/backend.h"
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
  copy->passesLeft_ = loopCount_; // a copy starts from its first frame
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
  frameStart_.reset();
  Changed();
  Schedule();
}

void TGIFImage::SetAnimationSpeed(int speed) {
  // The frame the old speed has reached starts afresh at the new one.
  if (frameStart_) {
    std::int64_t now = backend::TheBackend().NowMs();
    CatchUp(now);
    frameStart_ = now;
  }
  animationSpeed_ = std::clamp(speed, 0, 1000);
  StopTimer();
  Schedule();
}

void TGIFImage::SetAnimate(bool animate) {
  animate_ = animate;
  if (!animate_) {
    // Stops where its clock has got to, seen or not.
    if (frameStart_) {
      CatchUp(backend::TheBackend().NowMs());
      frameStart_.reset();
    }
    StopTimer();
  }
  passesLeft_ = loopCount_;
  Schedule();
}

void TGIFImage::SetShown(bool shown) {
  shown_ = shown;
  if (!shown_) {
    StopTimer(); // the clock runs on without a timer
  }
  Schedule();
}

int TGIFImage::FrameDurationMs(int frame) const {
  return GifFrameDurationMs((*delaysCs_)[frame], animationSpeed_);
}

bool TGIFImage::Finished() const {
  return loopCount_ != 0 && passesLeft_ <= 0 && currentFrame_ == FrameCount() - 1;
}

void TGIFImage::Schedule() {
  if (!animate_ || !shown_ || FrameCount() < 2 || timer_ != 0) {
    return;
  }
  std::int64_t now = backend::TheBackend().NowMs();
  const int before = currentFrame_;
  if (frameStart_) {
    CatchUp(now); // seen again after a while unseen
  } else {
    frameStart_ = now; // seen turning for the first time
  }
  int ms = FrameDurationMs(currentFrame_);
  // Speed 0 stands still; a last pass that has ended stays on its frame.
  if (ms > 0 && !Finished()) {
    std::int64_t wait = std::max<std::int64_t>(*frameStart_ + ms - now, 0);
    timer_ = backend::TheBackend().StartTimer(static_cast<int>(wait), [this] {
      timer_ = 0;
      Step();
    });
  }
  if (currentFrame_ != before) {
    Changed();
  }
}

void TGIFImage::StopTimer() {
  if (timer_ != 0) {
    backend::TheBackend().StopTimer(timer_);
    timer_ = 0;
  }
}

bool TGIFImage::Advance() {
  int next = currentFrame_ + 1;
  if (next == FrameCount()) {
    // Loop count 0 turns forever; n repeats n more times; none plays once.
    if (loopCount_ != 0) {
      if (passesLeft_ <= 0) {
        return false;
      }
      --passesLeft_;
    }
    next = 0;
  }
  currentFrame_ = next;
  return true;
}

void TGIFImage::CatchUp(std::int64_t now) {
  // Whole passes at once, so that a day unseen costs no more than one pass.
  std::int64_t pass = 0;
  for (int frame = 0; frame < FrameCount(); ++frame) {
    int ms = FrameDurationMs(frame);
    if (ms <= 0) {
      pass = 0;
      break;
    }
    pass += ms;
  }
  if (pass > 0) {
    std::int64_t passes = (now - *frameStart_) / pass;
    if (loopCount_ != 0) {
      passes = std::min<std::int64_t>(passes, std::max(passesLeft_, 0));
      passesLeft_ -= static_cast<int>(passes);
    }
    *frameStart_ += passes * pass;
  }
  for (;;) {
    int ms = FrameDurationMs(currentFrame_);
    if (ms <= 0 || now - *frameStart_ < ms || !Advance()) {
      return;
    }
    *frameStart_ += ms;
  }
}

void TGIFImage::Step() {
  if (!Advance()) {
    return;
  }
  frameStart_ = backend::TheBackend().NowMs();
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
