// The web engine starts once the window has shown its first picture: the
// waiting on its own (AfterFirstFrame), and a form's browser control shown and
// never shown. These need a display: CTest runs them on a virtual one.
#include "after_first_frame.h"
#include "gobject_ref.h"
#include "model/backend.h"
#include "peers.h"
#include "test_env.h"
#include "window_nodes.h"

#include "vcl/vcl.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace vcl;
using gtk::AfterFirstFrame;

// WebKit keeps its caches and data under the user's folders: a fresh user.
class FreshUser : public ::testing::Environment {
public:
  void SetUp() override {
    for (auto [name, folder] : {std::pair{"HOME", ""},
                                {"XDG_CONFIG_HOME", "config"},
                                {"XDG_CACHE_HOME", "cache"},
                                {"XDG_DATA_HOME", "data"}}) {
      std::filesystem::create_directories(home_.Path() / folder);
      setenv(name, (home_.Path() / folder).c_str(), 1);
    }
    setenv("NO_AT_BRIDGE", "1", 1);
    backend::TheBackend(); // GTK on the display
    // A misused GObject (a handler removed twice, a window gone) only warns:
    // that fails the test, as does any failed check of GTK's.
    g_log_set_fatal_mask("GLib-GObject",
                         GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL));
    g_log_set_always_fatal(GLogLevelFlags(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL));
  }

private:
  testing_env::TempDir home_;
};
const auto* const freshUser = ::testing::AddGlobalTestEnvironment(new FreshUser);

// Runs the main loop until `done` answers true or the limit has passed.
bool LoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) {
      return false;
    }
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(1000);
  }
  return true;
}

void LoopFor(std::chrono::milliseconds time) {
  LoopUntil([] { return false; }, time);
}

gboolean CountDraw(GtkWidget*, cairo_t*, gpointer count) {
  ++*static_cast<int*>(count);
  return FALSE;
}

GtkWidget* NewWindow() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 120, 80);
  return window;
}

TEST(AfterFirstFrame, RunsOnceAfterTheWindowsFirstPicture) {
  GtkWidget* window = NewWindow();
  int draws = 0;
  g_signal_connect(window, "draw", G_CALLBACK(&CountDraw), &draws);
  std::vector<int> drawsBeforeWork;
  AfterFirstFrame after(GTK_WINDOW(window), [&] { drawsBeforeWork.push_back(draws); });

  LoopFor(100ms);
  EXPECT_TRUE(drawsBeforeWork.empty()) << "ran before the window was shown";
  gtk_widget_show(window);
  ASSERT_TRUE(LoopUntil([&] { return !drawsBeforeWork.empty(); }));
  EXPECT_GE(drawsBeforeWork[0], 1);
  gtk_widget_queue_draw(window);
  LoopUntil([&] { return draws > drawsBeforeWork[0]; });
  LoopFor(50ms);
  EXPECT_EQ(drawsBeforeWork.size(), 1u) << "ran again on a later picture";
  gtk_widget_destroy(window);
}

TEST(AfterFirstFrame, RunsForAWindowAlreadyOnScreen) {
  GtkWidget* window = NewWindow();
  gtk_widget_show(window);
  ASSERT_TRUE(LoopUntil([&] { return gtk_widget_get_mapped(window); }));
  bool ran = false;
  AfterFirstFrame after(GTK_WINDOW(window), [&] { ran = true; });
  EXPECT_TRUE(LoopUntil([&] { return ran; }));
  gtk_widget_destroy(window);
}

// A form's window goes before its controls (and their waiting work); work
// dropped at any point never runs.
TEST(AfterFirstFrame, WorkDroppedBeforeItRunsNeverRuns) {
  bool ran = false;
  auto work = [&] { ran = true; };

  GtkWidget* neverShown = NewWindow();
  std::optional<AfterFirstFrame> waiting(std::in_place, GTK_WINDOW(neverShown), work);
  gtk_widget_destroy(neverShown); // finalized once the waiting lets go of it
  LoopFor(50ms);
  waiting.reset();

  GtkWidget* shownLater = NewWindow();
  waiting.emplace(GTK_WINDOW(shownLater), work);
  waiting.reset();
  gtk_widget_show(shownLater);

  // Drawn, the work queued, then dropped before its turn.
  GtkWidget* drawn = NewWindow();
  waiting.emplace(GTK_WINDOW(drawn), work);
  g_signal_connect_after(drawn, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer waiting) {
                           static_cast<std::optional<AfterFirstFrame>*>(waiting)->reset();
                           return FALSE;
                         }),
                         &waiting);
  gtk_widget_show(drawn);

  EXPECT_TRUE(LoopUntil([&] { return !waiting && gtk_widget_get_mapped(shownLater); }));
  LoopFor(100ms);
  EXPECT_FALSE(ran);
  gtk_widget_destroy(shownLater);
  gtk_widget_destroy(drawn);
}

// A borderless form with a panel holding a browser, which reports each
// document it completes.
class BrowserForm : public TForm {
public:
  TPanel* Panel = nullptr;
  TWebBrowser* Browser = nullptr;
  std::vector<String> Completed;

  BrowserForm() : TForm(nullptr) {
    static const FormLayout layout = {
        .Name = "BrowserForm",
        .BorderStyle = TBorderStyle::bsNone,
        .ClientWidth = 300,
        .ClientHeight = 200,
        .Controls = {{.Name = "Panel", .Kind = KindOf<TPanel>, .Width = 300, .Height = 200},
                     {.Name = "Browser",
                      .Kind = KindOf<TWebBrowser>,
                      .Parent = "Panel",
                      .Width = 100,
                      .Height = 100,
                      .OnDocumentComplete = "Completed"}},
    };
    LoadLayout(layout, FormBindings()
                           .Field("Panel", Panel)
                           .Field("Browser", Browser)
                           .On("Completed", this, &BrowserForm::DocumentCompleted));
  }

  void DocumentCompleted(TObject*, IDispatch*, const String& url) { Completed.push_back(url); }

  // The widgets in the panel: the browser's web view, once it exists.
  std::vector<GtkWidget*> PanelWidgets() const {
    auto* panel = dynamic_cast<gtk::Container*>(Panel->Peer());
    GList* children = gtk_container_get_children(GTK_CONTAINER(panel->ChildLayout()));
    std::vector<GtkWidget*> widgets;
    for (GList* child = children; child != nullptr; child = child->next) {
      widgets.push_back(GTK_WIDGET(child->data));
    }
    g_list_free(children);
    return widgets;
  }
};

// One page served over HTTP on 127.0.0.1 (the browser shows web pages only),
// each connection answered on a thread of its own (the engine opens some
// before it has anything to ask).
class LocalPage {
public:
  explicit LocalPage(std::string body) {
    auto loopback = Ref<GInetAddress>::Take(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
    auto wanted = Ref<GSocketAddress>::Take(g_inet_socket_address_new(loopback.Get(), 0));
    GSocketAddress* bound = nullptr;
    GError* error = nullptr;
    if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service_.Get()), wanted.Get(),
                                       G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr, &bound,
                                       &error)) {
      ADD_FAILURE() << "cannot listen on 127.0.0.1: " << error->message;
      g_error_free(error);
      return;
    }
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    // The page goes with the service, whose threads may outlive this object.
    g_signal_connect_data(
        service_.Get(), "run", G_CALLBACK(&LocalPage::OnRun), new std::string(std::move(body)),
        [](gpointer page, GClosure*) { delete static_cast<std::string*>(page); }, GConnectFlags(0));
    g_socket_service_start(service_.Get());
  }
  ~LocalPage() {
    g_socket_service_stop(service_.Get());
    g_socket_listener_close(G_SOCKET_LISTENER(service_.Get()));
  }
  LocalPage(const LocalPage&) = delete;
  LocalPage& operator=(const LocalPage&) = delete;

  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page"; }

private:
  // Reads the request's head, answers with the page and closes.
  static gboolean OnRun(GThreadedSocketService*, GSocketConnection* connection, GObject*,
                        gpointer page) {
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      gssize got = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr);
      if (got <= 0) {
        return TRUE;
      }
      request.append(buffer, static_cast<std::size_t>(got));
    }
    const std::string& body = *static_cast<const std::string*>(page);
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                        "Content-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    g_output_stream_write_all(out, reply.data(), reply.size(), nullptr, nullptr, nullptr);
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    return TRUE;
  }

  template <class T> using Ref = gtk::GObjectRef<T>;

  Ref<GSocketService> service_ = Ref<GSocketService>::Take(g_threaded_socket_service_new(8));
  guint16 port_ = 0;
};

class BrowserStart : public ::testing::Test {
protected:
  std::string Address() const { return page_.Address(); }

  LocalPage page_{"<p>Hello</p>"};
};

TEST_F(BrowserStart, APageAskedForBeforeTheFormShowsLoadsWhereTheBrowserWasPut) {
  auto form = std::make_unique<BrowserForm>();
  TWebBrowser& browser = *form->Browser;
  browser.Navigate(FromUtf8(Address()));
  browser.Left = -2;
  browser.Top = -3;
  browser.Width = 150;
  browser.Height = 80;
  LoopFor(50ms);
  EXPECT_TRUE(form->PanelWidgets().empty()) << "the engine started before the window showed";

  GtkWidget* window = GTK_WIDGET(gtk::NativeWindowOf(*form));
  struct FirstDraw {
    BrowserForm* Form;
    std::optional<std::size_t> WidgetsInPanel;
  } firstDraw{form.get(), std::nullopt};
  g_signal_connect(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) {
                     auto* seen = static_cast<FirstDraw*>(data);
                     if (!seen->WidgetsInPanel) {
                       seen->WidgetsInPanel = seen->Form->PanelWidgets().size();
                     }
                     return FALSE;
                   }),
                   &firstDraw);
  form->Show();

  ASSERT_TRUE(LoopUntil([&] { return !form->Completed.empty(); }, 30s));
  EXPECT_EQ(firstDraw.WidgetsInPanel, 0u);
  EXPECT_EQ(form->Completed, std::vector<String>{FromUtf8(Address())});
  ASSERT_EQ(form->PanelWidgets().size(), 1u);
  GtkWidget* view = form->PanelWidgets()[0];
  EXPECT_TRUE(IsChild(browser.Handle(), gtk::NodeOfWidget(view)));
  EXPECT_NE(gtk::NodeOfWidget(view), browser.Handle()) << "the page is a window of its own";
  int x = 0, y = 0, width = 0, height = 0;
  gtk_container_child_get(GTK_CONTAINER(gtk_widget_get_parent(view)), view, "x", &x, "y", &y,
                          nullptr);
  gtk_widget_get_size_request(view, &width, &height);
  // The page's part of the rectangle (inside the engine's 2-pixel border,
  // left of its 17-pixel scrollbar strip) that the 300 × 200 panel shows.
  EXPECT_EQ((std::array{x, y, width, height}), (std::array{0, 0, 129, 75}));
  EXPECT_TRUE(gtk_widget_get_mapped(view));

  // A narrower panel cuts the page again.
  form->Panel->Width = 100;
  EXPECT_TRUE(LoopUntil(
      [&] {
        gtk_widget_get_size_request(view, &width, &height);
        return width == 100;
      },
      5s))
      << "the page is still " << width << " wide";
  EXPECT_EQ(height, 75);
}

TEST_F(BrowserStart, AFormNeverShownStartsNoEngineAndGoesQuietly) {
  auto form = std::make_unique<BrowserForm>();
  HWND browser = form->Browser->Handle();
  form->Browser->Navigate(FromUtf8(Address()));
  LoopFor(300ms);

  EXPECT_NE(browser, nullptr);
  EXPECT_TRUE(form->PanelWidgets().empty());
  EXPECT_TRUE(form->Completed.empty());
  form.reset();
  LoopFor(100ms);
}

} // namespace
