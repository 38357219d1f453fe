// Property<T>: a value that tells its owner when it changes, so form code can
// say `Panel_content->Top = 35;` and the control updates what it shows.
#pragma once

namespace vcl {

class PropertyOwner {
public:
  // Called after a property's value changed through assignment.
  virtual void PropertyChanged(const void* property) = 0;

protected:
  ~PropertyOwner() = default;
};

template <class T> class Property {
public:
  Property(PropertyOwner* owner, T initial = T{}) : owner_(owner), value_(std::move(initial)) {}
  Property(const Property&) = delete;

  Property& operator=(const T& value) {
    if (!(value_ == value)) {
      value_ = value;
      if (owner_ != nullptr) {
        owner_->PropertyChanged(this);
      }
    }
    return *this;
  }
  Property& operator=(const Property& other) { return *this = other.value_; }

  operator const T&() const { return value_; }
  const T& operator()() const { return value_; }
  const T* operator->() const { return &value_; }

  friend bool operator==(const Property& property, const T& value) {
    return property.value_ == value;
  }

  // Sets the value without telling the owner: for the owner itself, and for
  // backends reporting what the user changed natively.
  void SetQuietly(const T& value) { value_ = value; }

private:
  PropertyOwner* owner_;
  T value_;
};

} // namespace vcl
