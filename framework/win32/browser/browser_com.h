// COM plumbing of the browser host: a move-only interface pointer, reference
// counting for the objects the host implements, BSTRs and variants.
#pragma once

#include "vcl/sysutils.h"

#include <ole2.h>
#include <oleauto.h>

#include <cstddef>
#include <utility>

namespace vcl::win32::browser {

// Owns one reference to a COM interface. It cannot be copied, so a reference
// is released exactly once; Share adds a reference where a second owner needs one.
template <class T> class ComPtr {
public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      pointer_ = std::exchange(other.pointer_, nullptr);
    }
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference the caller already owns.
  static ComPtr Adopt(T* pointer) {
    ComPtr result;
    result.pointer_ = pointer;
    return result;
  }
  // Adds a reference of its own.
  static ComPtr Share(T* pointer) {
    if (pointer != nullptr) {
      pointer->AddRef();
    }
    return Adopt(pointer);
  }

  T* Get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  void Reset() {
    if (T* old = std::exchange(pointer_, nullptr)) {
      old->Release();
    }
  }
  // For an out-parameter: releases what it holds and gives the slot to fill.
  T** Receive() {
    Reset();
    return &pointer_;
  }
  // Hands a new reference to a caller's out-parameter (a COM method's result).
  template <class U> void CopyTo(U** out) const {
    *out = pointer_;
    if (pointer_ != nullptr) {
      pointer_->AddRef();
    }
  }
  // The same object through another interface; empty when it has none.
  template <class U> ComPtr<U> As() const {
    ComPtr<U> result;
    if (pointer_ != nullptr) {
      pointer_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(result.Receive()));
    }
    return result;
  }

private:
  T* pointer_ = nullptr;
};

// The reference count of a COM object the host implements; the browser calls
// it on the GUI thread only. Created with one reference, the creator's.
template <class... Interfaces> class ComObject : public Interfaces... {
public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) {
      delete this;
    }
    return left;
  }

protected:
  virtual ~ComObject() = default;
  // QueryInterface's answer for an interface the object has.
  template <class I> HRESULT Give(I* self, void** out) {
    *out = self;
    AddRef();
    return S_OK;
  }

private:
  ULONG references_ = 1;
};

// An IDispatch that is only ever invoked by number (the control's events, the
// ambient properties it asks its site for): it has no type information and
// knows no names. The object adds IUnknown and Invoke.
class InvokedByNumber : public IDispatch {
public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) {
      return E_POINTER;
    }
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) {
      *info = nullptr;
    }
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }

protected:
  ~InvokedByNumber() = default;
};

// A BSTR owned by one holder.
class Bstr {
public:
  explicit Bstr(const String& text);
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(text_); }
  BSTR Get() const { return text_; }

private:
  BSTR text_;
};

// A variant's text: a string, or a reference to one, as the browser's events
// pass their URLs; anything else converted to text where it can be.
String VariantText(const VARIANT& value);

} // namespace vcl::win32::browser
