#include "network_watch.h"

#include "browser_com.h"
#include "browser_connection.h"

#include <map>
#include <optional>
#include <vector>

namespace vcl::win32 {
namespace {

using browser::ComObject;
using browser::ComPtr;

class ConnectivityReceiver final : public ComObject<INetworkListManagerEvents> {
public:
  explicit ConnectivityReceiver(std::function<void()> changed) : changed_(std::move(changed)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) {
      return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_INetworkListManagerEvents) {
      return Give(static_cast<INetworkListManagerEvents*>(this), out);
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }

  HRESULT STDMETHODCALLTYPE ConnectivityChanged(NLM_CONNECTIVITY connectivity) override {
    if (connectivity != NLM_CONNECTIVITY_DISCONNECTED && changed_) {
      changed_();
    }
    return S_OK;
  }

  void Detach() { changed_ = nullptr; }

private:
  std::function<void()> changed_;
};

// The watches alive and their one registration with the manager, made with
// the first watch and undone with the last (before OLE goes).
class NetworkEvents {
public:
  unsigned Add(std::function<void()> networkReturned) {
    if (watches_.empty()) {
      Register();
    }
    unsigned id = nextId_++;
    watches_[id] = std::move(networkReturned);
    return id;
  }

  void Remove(unsigned id) {
    watches_.erase(id);
    if (watches_.empty()) {
      Unregister();
    }
  }

  INetworkListManagerEvents* Receiver() const { return receiver_.Get(); }
  bool Connected() const { return connection_.has_value(); }

private:
  void Register() {
    receiver_ = ComPtr<ConnectivityReceiver>::Adopt(new ConnectivityReceiver([this] { Tell(); }));
    ComPtr<INetworkListManager> manager;
    if (FAILED(CoCreateInstance(CLSID_NetworkListManager, nullptr, CLSCTX_ALL,
                                IID_INetworkListManager,
                                reinterpret_cast<void**>(manager.Receive())))) {
      return;
    }
    try {
      connection_.emplace(manager.Get(), IID_INetworkListManagerEvents,
                          static_cast<INetworkListManagerEvents*>(receiver_.Get()));
    } catch (const std::exception&) {
      // No events from this manager: the retries go by time.
    }
  }

  void Unregister() {
    connection_.reset();
    if (receiver_) {
      receiver_->Detach(); // the manager may hold it a little longer
      receiver_.Reset();
    }
  }

  void Tell() {
    std::vector<unsigned> ids;
    for (const auto& watch : watches_) {
      ids.push_back(watch.first);
    }
    for (unsigned id : ids) { // a watch may end another one while it is told
      if (auto it = watches_.find(id); it != watches_.end()) {
        std::function<void()> told = it->second;
        Application->Guard(told);
      }
    }
  }

  std::map<unsigned, std::function<void()>> watches_;
  unsigned nextId_ = 1;
  ComPtr<ConnectivityReceiver> receiver_;
  std::optional<browser::EventConnection> connection_;
};

NetworkEvents& Events() {
  static NetworkEvents events;
  return events;
}

class ManagerWatch final : public backend::NetworkWatch {
public:
  explicit ManagerWatch(std::function<void()> networkReturned)
      : id_(Events().Add(std::move(networkReturned))) {}
  ~ManagerWatch() override { Events().Remove(id_); }
  ManagerWatch(const ManagerWatch&) = delete;
  ManagerWatch& operator=(const ManagerWatch&) = delete;

private:
  unsigned id_;
};

} // namespace

std::unique_ptr<backend::NetworkWatch> WatchNetwork(std::function<void()> networkReturned) {
  return std::make_unique<ManagerWatch>(std::move(networkReturned));
}

INetworkListManagerEvents* NetworkEventReceiver() {
  return Events().Receiver();
}

bool NetworkManagerConnected() {
  return Events().Connected();
}

} // namespace vcl::win32
