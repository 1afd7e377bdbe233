/*
 * Checks the listener composites, which pass each call on to the listeners added to them, and the
 * base container they share for null, duplicates and disposal. The noting listeners of a test
 * write into one journal, so a single comparison covers who was called, in what order and with
 * which arguments. Errors that the containers report without throwing are read from the engine log
 * through LogCapture.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "pod/AdDisplayListenerComposite.h"
#include "pod/AdListenerComposite.h"
#include "pod/AdRevenueListenerComposite.h"
#include "tests/pod/PodFakes.h"

using namespace podtest;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Fills in the id alone, since it is the only field the noting listeners write down.
AdInfo Info(const char* id) {
    AdInfo info;
    info.id = id;
    return info;
}

TEST(ListenerCompositesTest, EveryOperationReachesEachListenerInOrderWithTheSameArguments) {
    Journal journal;
    AdListenerComposite composite;
    composite.Add(std::make_shared<NotingAdListener>("a", &journal));
    // Add and AddListener feed the same list, so b follows a although each came in by a different
    // method.
    composite.AddListener(std::make_shared<NotingAdListener>("b", &journal));
    // Every operation gets its own id, so a call that passed on the wrong ad would show in the
    // journal.
    composite.AdRequested(Info("u1"));
    composite.AdLoaded(Info("u2"));
    // The reason shows up as the 2 in "AdFailedShow2": the noting listener appends its integer
    // value to the name.
    composite.AdFailedShow(Info("u3"), AdFailedReason::LoadFailed);
    composite.AdShow(Info("u4"));
    composite.AdClicked(Info("u5"));
    composite.AdRewardReceived(Info("u6"));
    EXPECT_EQ(journal, (Journal{"a.AdRequested(u1)", "b.AdRequested(u1)", "a.AdLoaded(u2)", "b.AdLoaded(u2)",
                                "a.AdFailedShow2(u3)", "b.AdFailedShow2(u3)", "a.AdShow(u4)", "b.AdShow(u4)",
                                "a.AdClicked(u5)", "b.AdClicked(u5)", "a.AdRewardReceived(u6)",
                                "b.AdRewardReceived(u6)"}));

    journal.clear();
    AdDisplayListenerComposite display;
    display.Add(std::make_shared<NotingDisplayListener>("a", &journal));
    display.Add(std::make_shared<NotingDisplayListener>("b", &journal));
    display.AdDisplayed(Info("i"));
    display.AdHidden(Info("i"));
    EXPECT_EQ(journal, (Journal{"a.AdDisplayed(i)", "b.AdDisplayed(i)", "a.AdHidden(i)", "b.AdHidden(i)"}));

    journal.clear();
    AdRevenueListenerComposite revenue;
    revenue.Add(std::make_shared<NotingRevenueListener>("a", &journal));
    revenue.Add(std::make_shared<NotingRevenueListener>("b", &journal));
    // std::to_string writes six decimals, so 0.25 is expected as 0.250000.
    revenue.AdRevenuePaid(Info("r"), 0.25);
    EXPECT_EQ(journal, (Journal{"a.AdRevenuePaid(r,0.250000)", "b.AdRevenuePaid(r,0.250000)"}));
}

TEST(ListenerCompositesTest, EmptyCompositesAcceptEveryCall) {
    // Created before the composites, so that anything logged while they are built is caught as
    // well.
    LogCapture log;
    AdListenerComposite lifecycle;
    AdDisplayListenerComposite display;
    AdRevenueListenerComposite revenue;
    lifecycle.AdRequested(Info("x"));
    lifecycle.AdFailedShow(Info("x"), AdFailedReason::NoFill);
    display.AdDisplayed(Info("x"));
    display.AdHidden(Info("x"));
    revenue.AdRevenuePaid(Info("x"), 1);
    lifecycle.Dispose();
    EXPECT_TRUE(log.lines().empty());
}

TEST(ListenerCompositesTest, AListenerAddedTwiceHearsTwiceAndRemoveTakesOneOccurrence) {
    Journal journal;
    AdDisplayListenerComposite display;
    auto twice = std::make_shared<NotingDisplayListener>("twice", &journal);
    auto once = std::make_shared<NotingDisplayListener>("once", &journal);
    display.Add(twice);
    display.Add(once);
    display.Add(twice);
    display.AdDisplayed(Info("i"));
    EXPECT_EQ(journal, (Journal{"twice.AdDisplayed(i)", "once.AdDisplayed(i)", "twice.AdDisplayed(i)"}));

    journal.clear();
    // The list twice, once, twice becomes once, twice. The order of the next call shows that the
    // first occurrence was the one removed.
    display.RemoveListener(twice.get());
    display.AdHidden(Info("i"));
    EXPECT_EQ(journal, (Journal{"once.AdHidden(i)", "twice.AdHidden(i)"}));
}

TEST(ListenerCompositesTest, NullIsLoggedUnderTheContainersOwnClassName) {
    LogCapture log;
    AdDisplayListenerComposite display;
    AdListenerComposite lifecycle;
    AdRevenueListenerComposite revenue;
    // A container used directly reports its template name. The leading namespace is dropped from
    // the class name but stays on the argument inside the angle brackets.
    ListenersContainer<IAdListener> plain;
    display.AddListener(nullptr);
    lifecycle.Add(nullptr);
    revenue.AddListener(nullptr);
    plain.AddListener(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "AdDisplayListenerComposite: try add null listener"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "AdListenerComposite: try add null listener"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "AdRevenueListenerComposite: try add null listener"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "ListenersContainer<RookGamePod::IAdListener>: try add null listener"), 1)
        << log.Dump();
    // rfind with position 0 can match only at the start of the text, so this fails just for lines
    // that begin with the namespace.
    for (const auto& line : log.lines()) EXPECT_NE(line.text.rfind("RookGamePod::", 0), 0u) << line.text;
    EXPECT_TRUE(display._listeners.empty());
    EXPECT_TRUE(plain._listeners.empty());
}

TEST(ListenerCompositesTest, AFailingListenerStopsTheFanOutAndTheErrorReachesTheCaller) {
    Journal journal;
    AdListenerComposite composite;
    auto failing = std::make_shared<NotingAdListener>("b", &journal);
    failing->fail = true;
    composite.Add(std::make_shared<NotingAdListener>("a", &journal));
    composite.Add(failing);
    composite.Add(std::make_shared<NotingAdListener>("c", &journal));
    EXPECT_THROW(composite.AdLoaded(Info("u")), std::runtime_error);
    // b writes its line before it throws, so it appears here, while c is never reached.
    EXPECT_EQ(journal, (Journal{"a.AdLoaded(u)", "b.AdLoaded(u)"}));

    // The composite is usable afterwards.
    failing->fail = false;
    journal.clear();
    composite.AdShow(Info("u"));
    // All three hear the call, c included, so the failure removed nobody from the list.
    EXPECT_EQ(journal.size(), 3u);
}

TEST(ListenerCompositesTest, DisposeReachesDisposableListenersAndKeepsTheList) {
    Journal journal;
    AdDisplayListenerComposite display;
    auto first = std::make_shared<DisposableDisplayListener>("first", &journal);
    auto second = std::make_shared<DisposableDisplayListener>("second", &journal);
    display.Add(first);
    display.Add(std::make_shared<NotingDisplayListener>("plain", &journal));
    display.Add(second);
    display.Dispose();
    // The plain listener is not disposable and is passed over without an error.
    EXPECT_EQ(journal, (Journal{"first.Dispose", "second.Dispose"}));
    EXPECT_EQ(display._listeners.size(), 3u);

    journal.clear();
    first->failDispose = true;
    // The second Dispose reaches first again because the list was kept. Its error leaves the call
    // and keeps second from being disposed.
    EXPECT_THROW(display.Dispose(), std::runtime_error);
    EXPECT_EQ(journal, (Journal{"first.Dispose"}));
}

}  // namespace
