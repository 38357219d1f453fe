// Move-only owners for GLib objects, cairo surfaces and signal connections.
#pragma once

#include <cairo.h>
#include <glib-object.h>

#include <memory>
#include <utility>
#include <vector>

namespace vcl::gtk {

// Holds one strong reference to a GObject.
template <class T> class GObjectRef {
public:
  GObjectRef() = default;
  // Takes over the reference that a constructor function returned; a floating
  // reference (a new widget) is sunk and becomes ours.
  static GObjectRef Take(T* object) {
    if (object != nullptr && g_object_is_floating(object)) {
      g_object_ref_sink(object);
    }
    return GObjectRef(object);
  }
  // Adds a reference of our own to an object that someone else owns.
  static GObjectRef Share(T* object) {
    if (object != nullptr) {
      g_object_ref_sink(object);
    }
    return GObjectRef(object);
  }

  ~GObjectRef() { Reset(); }
  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;

  T* Get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void Reset() {
    if (object_ != nullptr) {
      g_object_unref(std::exchange(object_, nullptr));
    }
  }

private:
  explicit GObjectRef(T* object) : object_(object) {}
  T* object_ = nullptr;
};

struct CairoSurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;

struct CairoRegionRelease {
  void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
};
using CairoRegionPtr = std::unique_ptr<cairo_region_t, CairoRegionRelease>;

struct GFreeRelease {
  void operator()(void* memory) const { g_free(memory); }
};
// A string that GLib allocated.
using GCharPtr = std::unique_ptr<char, GFreeRelease>;

// Signal handlers that a peer connected, disconnected when it goes. The
// objects must outlive this list (peers declare it after their references).
class SignalConnections {
public:
  SignalConnections() = default;
  ~SignalConnections() { DisconnectAll(); }
  SignalConnections(const SignalConnections&) = delete;
  SignalConnections& operator=(const SignalConnections&) = delete;

  void Connect(gpointer instance, const char* signal, GCallback callback, gpointer data,
               GConnectFlags flags = GConnectFlags(0)) {
    gulong id = g_signal_connect_data(instance, signal, callback, data, nullptr, flags);
    connections_.emplace_back(G_OBJECT(instance), id);
  }

  void DisconnectAll() {
    for (auto [instance, id] : connections_) {
      // Destroying a widget already dropped its handlers.
      if (g_signal_handler_is_connected(instance, id)) {
        g_signal_handler_disconnect(instance, id);
      }
    }
    connections_.clear();
  }

private:
  std::vector<std::pair<GObject*, gulong>> connections_;
};

} // namespace vcl::gtk
