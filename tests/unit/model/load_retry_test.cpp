// A page that could not be loaded is loaded again by itself: when the network
// comes back, after a growing interval while its window is not minimised, and
// never after a certificate failure.
#include "test_form.h"
#include "vcl/headless.h"

#include <gtest/gtest.h>

using namespace vcl;
using vcl::headless::World;

namespace {

const String Portal = L"https://portal.test";

class LoadRetryTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application->CreateForm(form);
    browser = new TWebBrowser(form);
    browser->SetParent(form);
    form->Show();
    browser->Navigate(Portal);
  }
  // Loads asked for since the program's own first one.
  int Reloads() const { return static_cast<int>(world.Navigations().size()) - 1; }
  void Fail(TNavigateFailure failure = TNavigateFailure::Network) {
    world.FailNavigation(browser, Portal, failure);
  }
  // Runs the clock on to just before `interval` has passed and then to it:
  // the reload comes exactly then.
  void ExpectReloadAfter(int interval) {
    int before = Reloads();
    world.AdvanceTime(interval - 1);
    EXPECT_EQ(Reloads(), before) << "too early";
    world.AdvanceTime(1);
    EXPECT_EQ(Reloads(), before + 1) << "not after " << interval << " ms";
    EXPECT_EQ(world.Navigations().back(), Portal);
  }

  TTestForm* form = nullptr;
  TWebBrowser* browser = nullptr;
  World& world = World::Get();
};

TEST_F(LoadRetryTest, ANetworkFailureIsRetriedAtDoublingIntervalsUpToFiveMinutes) {
  Fail();
  for (int interval : {5'000, 10'000, 20'000, 40'000, 80'000, 160'000, 300'000, 300'000}) {
    SCOPED_TRACE(interval);
    ExpectReloadAfter(interval);
    Fail();
  }
  EXPECT_EQ(world.PendingTimers(), 1);
}

TEST_F(LoadRetryTest, ASuccessStopsTheRetriesAndTheNextFailureStartsAgainAtFiveSeconds) {
  Fail();
  ExpectReloadAfter(5'000);
  Fail();
  ExpectReloadAfter(10'000);
  world.CompleteDocument(browser);
  EXPECT_EQ(world.PendingTimers(), 0);
  EXPECT_EQ(world.NetworkWatches(), 0);
  world.NetworkReturns();
  world.AdvanceTime(3'600'000);
  EXPECT_EQ(Reloads(), 2);

  Fail();
  ExpectReloadAfter(5'000);
}

TEST_F(LoadRetryTest, AFailureBeforeTheRetryIsDueKeepsItsTime) {
  Fail();
  world.AdvanceTime(3'000);
  Fail(); // the user reloaded by hand and it failed again
  ExpectReloadAfter(2'000);
}

TEST_F(LoadRetryTest, TheNetworkComingBackReloadsAtOnceAndStartsTheIntervalsAgain) {
  Fail();
  ExpectReloadAfter(5'000);
  Fail();
  ExpectReloadAfter(10'000);
  Fail();
  world.AdvanceTime(7'000);
  world.NetworkReturns();
  EXPECT_EQ(Reloads(), 3);
  world.AdvanceTime(60'000); // no timer left from before
  EXPECT_EQ(Reloads(), 3);
  Fail();
  ExpectReloadAfter(5'000);
}

TEST_F(LoadRetryTest, TheNetworkSayingSoAgainWhileARetryLoadsReloadsOnceMoreOnlyIfItFails) {
  Fail();
  world.NetworkReturns();
  world.NetworkReturns(); // a burst of changes as the connection comes up
  world.NetworkReturns();
  EXPECT_EQ(Reloads(), 1);
  Fail();
  EXPECT_EQ(Reloads(), 2);
  world.NetworkReturns();
  world.CompleteDocument(browser);
  world.AdvanceTime(3'600'000);
  EXPECT_EQ(Reloads(), 2);
}

TEST_F(LoadRetryTest, ACertificateFailureOrARefusalIsNeverRetried) {
  struct Case {
    const char* name;
    TNavigateFailure failure;
    bool networkFailureFirst;
  };
  for (Case c : {Case{"certificate", TNavigateFailure::Certificate, false},
                 Case{"certificate after a network failure", TNavigateFailure::Certificate, true},
                 Case{"refused", TNavigateFailure::Refused, false},
                 Case{"refused after a network failure", TNavigateFailure::Refused, true}}) {
    SCOPED_TRACE(c.name);
    int before = Reloads();
    if (c.networkFailureFirst) {
      Fail();
    }
    Fail(c.failure);
    world.NetworkReturns();
    world.AdvanceTime(3'600'000);
    EXPECT_EQ(Reloads(), before);
    EXPECT_EQ(world.PendingTimers(), 0);
  }
}

TEST_F(LoadRetryTest, AMinimisedWindowIsNotReloadedByTimeButIsWithinAnIntervalOfItsRestoring) {
  Fail();
  world.SetMinimized(form, true);
  world.AdvanceTime(600'000);
  EXPECT_EQ(Reloads(), 0);
  EXPECT_EQ(world.PendingTimers(), 1); // one timer, not one per interval
  world.SetMinimized(form, false);
  world.AdvanceTime(5'000);
  EXPECT_EQ(Reloads(), 1);
}

TEST_F(LoadRetryTest, TheNetworkComingBackReloadsAMinimisedWindowToo) {
  Fail();
  world.SetMinimized(form, true);
  world.NetworkReturns();
  EXPECT_EQ(Reloads(), 1);
}

TEST_F(LoadRetryTest, ThePageTheProgramAsksForNextEndsTheRetries) {
  Fail();
  browser->Navigate(L"https://other.test");
  world.NetworkReturns();
  world.AdvanceTime(3'600'000);
  ASSERT_EQ(world.Navigations().size(), 2u);
  EXPECT_EQ(world.Navigations().back(), L"https://other.test");
}

} // namespace
