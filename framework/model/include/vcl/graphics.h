// Fonts and pictures: bitmaps and animated GIF images.
#pragma once

#include "vcl/classes.h"
#include "vcl/graphics/gif.h"
#include "vcl/graphics/pixmap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vcl {

#ifndef _WIN32
constexpr std::uint8_t DEFAULT_CHARSET = 1; // on Windows: the system's own (1)
#endif

// Font styles as a set of flags.
using TFontStyles = unsigned;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;
constexpr TFontStyles fsStrikeOut = 8;

struct TFont {
  String Name = L"Tahoma";
  int Height = -11; // negative: character height in pixels
  std::uint8_t Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  bool operator==(const TFont&) const = default;
};

// A picture that can draw itself. Changes (a new animation frame, new content)
// are announced through OnChange.
class TGraphic : public TObject {
public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool IsEmpty() const { return Width() == 0 || Height() == 0; }
  virtual void Draw(Pixmap& target, const TRect& dest, const TRect& clip) const = 0;
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
  virtual void LoadFromStream(TStream& stream) = 0;

  std::function<void()> OnChange;

protected:
  void Changed() {
    if (OnChange) {
      OnChange();
    }
  }
};

class TBitmap : public TGraphic {
public:
  TBitmap() = default;
  explicit TBitmap(Pixmap pixels) : pixels_(std::move(pixels)) {}
  int Width() const override { return pixels_.Width(); }
  int Height() const override { return pixels_.Height(); }
  void Draw(Pixmap& target, const TRect& dest, const TRect& clip) const override;
  std::unique_ptr<TGraphic> Clone() const override;
  void LoadFromStream(TStream& stream) override;
  const Pixmap& Pixels() const { return pixels_; }
  int BitsPerPixel() const { return bitsPerPixel_; }

private:
  Pixmap pixels_;
  int bitsPerPixel_ = 32;
};

// An animated GIF picture. Frames are composited once when loaded; while
// Animate is true and the picture can be seen (SetShown), it steps through
// them on a timer of the GUI backend, each shown for the duration that
// FrameDurationMs gives.
class TGIFImage : public TGraphic {
public:
  TGIFImage();
  ~TGIFImage() override;
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Draw(Pixmap& target, const TRect& dest, const TRect& clip) const override;
  std::unique_ptr<TGraphic> Clone() const override;
  void LoadFromStream(TStream& stream) override;

  // Clamped to 0...1000; 0 stops the animation where it stands.
  int AnimationSpeed() const { return animationSpeed_; }
  void SetAnimationSpeed(int speed);
  bool Animate() const { return animate_; }
  void SetAnimate(bool animate);

  int FrameCount() const { return frames_ ? static_cast<int>(frames_->size()) : 0; }
  int CurrentFrame() const { return currentFrame_; }
  int FrameDurationMs(int frame) const;

  // Whether the picture can be seen. It starts turning only once it is seen,
  // and arms no timer while it cannot be; seen again, it shows the frame its
  // clock says, as if it had turned all along.
  void SetShown(bool shown);

private:
  void Schedule();
  void StopTimer();
  void Step();
  // Moves to the next frame; false when the last pass has ended.
  bool Advance();
  // Brings the current frame up to the clock.
  void CatchUp(std::int64_t now);
  bool Finished() const;

  int width_ = 0;
  int height_ = 0;
  // Decoded frames are shared between copies of the same picture.
  std::shared_ptr<const std::vector<Pixmap>> frames_;
  std::shared_ptr<const std::vector<int>> delaysCs_;
  int loopCount_ = 0; // as stored: 0 forever, n more passes, -1 one pass
  int passesLeft_ = 0;
  int animationSpeed_ = 100;
  bool animate_ = false;
  bool shown_ = false;
  int currentFrame_ = 0;
  // When the current frame began, once the animation has been seen turning.
  std::optional<std::int64_t> frameStart_;
  unsigned timer_ = 0;
};

// Holds one graphic of any kind. Assign copies the graphic with all its
// settings (for a GIF: speed and animation flag).
class TPicture : public TObject {
public:
  TPicture() = default;
  TGraphic* Graphic() const { return graphic_.get(); }
  void Assign(const TGraphic* graphic);
  void Clear() { Assign(nullptr); }
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

  std::function<void()> OnChange;

private:
  std::unique_ptr<TGraphic> graphic_;
};

} // namespace vcl
