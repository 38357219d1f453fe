// Components, ownership and streams.
#pragma once

#include "vcl/sysutils.h"
#include "vcl/types.h"
#include "vcl/winapi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace vcl {

class TObject {
public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component owns the components created with it as owner and destroys them
// with itself, last created first.
struct ControlLayout;
class FormBindings;

class TComponent : public TObject {
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }
  TComponent* FindComponent(const String& name) const;
  // Destroys the owned components, last created first.
  void DestroyComponents();
  // Takes what its entry in the owning form's stored layout says: its name and
  // tag, and in each kind of control that kind's own properties and handlers.
  virtual void ApplyLayout(const ControlLayout& layout, const FormBindings& bindings);

  String Name;
  std::intptr_t Tag = 0;

private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
  bool destroying_ = false;
};

class TStream {
public:
  virtual ~TStream() = default;
  virtual std::span<const std::uint8_t> Bytes() const = 0;
};

// A stream over bytes held in memory.
class TMemoryStream : public TStream {
public:
  explicit TMemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::span<const std::uint8_t> Bytes() const override { return bytes_; }

private:
  std::vector<std::uint8_t> bytes_;
};

// The program's own module, where its resources are.
extern HINSTANCE HInstance;

// A resource of the program's own module, found by name and type regardless of
// case. Raises EResNotFound when there is none.
class TResourceStream : public TStream {
public:
  TResourceStream(HINSTANCE instance, const String& name, const wchar_t* type);
  std::span<const std::uint8_t> Bytes() const override { return bytes_; }

private:
  std::span<const std::uint8_t> bytes_;
};

} // namespace vcl
