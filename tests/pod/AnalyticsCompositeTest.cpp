/*
 * Exercises AnalyticsComposite with fake services that append "tag.Call" to one shared journal, so
 * the order across services reads as a single list. Records go from SendEvent to the held services
 * in insertion order, and an exception from one of them ends the pass. The composite keeps one
 * service per exact run-time class, and lookup, removal and duplicate checks all follow that rule.
 * Refusals show up in a captured log rather than as exceptions.
 */
#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "pod/AnExcludeProductType.h"
#include "pod/AnalyticsComposite.h"
#include "tests/pod/PodFakes.h"

using namespace podtest;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// The services hold a raw pointer to the journal, so it is declared before them and destroyed
// after them. They are of three different classes because the composite would refuse a second
// object of the same class.
class AnalyticsCompositeTest : public ::testing::Test {
protected:
    Journal journal;
    std::shared_ptr<RecordingAnalytics> first = std::make_shared<RecordingAnalytics>("first", &journal);
    std::shared_ptr<OtherAnalytics> second = std::make_shared<OtherAnalytics>("second", &journal);
    std::shared_ptr<ThirdAnalytics> third = std::make_shared<ThirdAnalytics>("third", &journal);
    AnalyticsComposite composite;
};

TEST_F(AnalyticsCompositeTest, HandsTheSameRecordToEveryServiceInInsertionOrder) {
    // AddService and Add are mixed on purpose: both must append to the same list, so the expected
    // order is second, first, third.
    composite.AddService(second);
    composite.Add(first);
    composite.AddService(third);
    DesignEvent record;
    record.paramName = "display:lobby";
    composite.SendEvent(&record);

    EXPECT_EQ(journal, (Journal{"second.SendEvent", "first.SendEvent", "third.SendEvent"}));
    // A braced list in a range-for needs one element type, hence the casts to the common base
    // class.
    for (auto* service : {static_cast<RecordingAnalytics*>(first.get()), static_cast<RecordingAnalytics*>(second.get()),
                          static_cast<RecordingAnalytics*>(third.get())}) {
        ASSERT_EQ(service->sent.size(), 1u);
        EXPECT_EQ(service->sent[0].pointer, &record) << "the record is passed on, not copied";
    }
    std::vector<IAnalytics*> enumerated;
    for (const auto& service : composite) enumerated.push_back(service.get());
    EXPECT_EQ(enumerated, (std::vector<IAnalytics*>{second.get(), first.get(), third.get()}));
}

TEST_F(AnalyticsCompositeTest, WithoutServicesASendDoesNothing) {
    LogCapture log;
    DesignEvent record;
    composite.SendEvent(&record);
    // With no service in the list nothing touches the record, so even a null one passes through
    // without a log line.
    composite.SendEvent(nullptr);
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(AnalyticsCompositeTest, NullAndSameClassDuplicatesAreLoggedAndRefused) {
    LogCapture log;
    composite.AddService(first);
    composite.AddService(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "AnalyticsComposite: try add null service"), 1);

    // Another object of the same class is a duplicate too; the first one stays.
    auto sameClass = std::make_shared<RecordingAnalytics>("same-class", &journal);
    composite.AddService(sameClass);
    composite.AddService(first);
    // Both refusals give the same line because it names the class, not the object: one for
    // sameClass, one for adding first again.
    EXPECT_EQ(log.Count(LogLevel::Error, "AnalyticsComposite: service duplication [podtest::RecordingAnalytics]"), 2)
        << log.Dump();
    // ASSERT rather than EXPECT, since the next line indexes the list and must not run on an empty
    // one.
    ASSERT_EQ(composite._services.size(), 1u);
    EXPECT_EQ(composite._services[0], first);

    // A wrapper of another class around the same service is a different service.
    composite.AddService(std::make_shared<AnExcludeProductType>(first, std::vector<BusinessEvent::ProductType>{}));
    EXPECT_EQ(composite._services.size(), 2u);
    // One null and two duplicates make three; adding the wrapper logged no error.
    EXPECT_EQ(log.Errors(), 3);
}

TEST_F(AnalyticsCompositeTest, DuplicateLineNamesTheFullClassOfTheNewService) {
    LogCapture log;
    // A composite is itself a service and can be nested, which here gives a class whose name
    // carries a namespace other than that of the fakes.
    composite.AddService(std::make_shared<AnalyticsComposite>());
    composite.AddService(std::make_shared<AnalyticsComposite>());
    EXPECT_TRUE(log.Contains("AnalyticsComposite: service duplication [RookGamePod::AnalyticsComposite]"))
        << log.Dump();
}

TEST_F(AnalyticsCompositeTest, FindMatchesTheExactRunTimeClassOnly) {
    composite.AddService(second);  // OtherAnalytics derives from RecordingAnalytics
    EXPECT_EQ(composite.Find<OtherAnalytics>(), second);
    // The held object is a RecordingAnalytics by inheritance, yet a lookup by base class misses
    // it. Code that looks for a base or an interface gets null, not the first match.
    EXPECT_EQ(composite.Find(typeid(RecordingAnalytics)), nullptr);
    EXPECT_EQ(composite.Find<IAnalytics>(), nullptr);
    EXPECT_EQ(composite.Find<ThirdAnalytics>(), nullptr);

    // So a base-class service and a derived one may sit side by side.
    composite.AddService(first);
    EXPECT_EQ(composite._services.size(), 2u);
}

TEST_F(AnalyticsCompositeTest, RemoveServiceTakesOutTheExactClass) {
    composite.AddService(first);
    composite.AddService(second);
    composite.RemoveService<OtherAnalytics>();
    ASSERT_EQ(composite._services.size(), 1u);
    EXPECT_EQ(composite._services[0], first);
    // Removing a class that is not held leaves the list as it was.
    composite.RemoveService<ThirdAnalytics>();
    EXPECT_EQ(composite._services.size(), 1u);
}

TEST_F(AnalyticsCompositeTest, AFailingServiceStopsTheFanOutAndTheErrorReachesTheCaller) {
    composite.AddService(first);
    composite.AddService(second);
    composite.AddService(third);
    // Setting this after AddService still works, as the composite shares the object with the
    // fixture.
    second->failWith = "backend refused";
    DesignEvent record;
    EXPECT_THROW(composite.SendEvent(&record), std::runtime_error);
    // The failing service notes its call before it throws, so it appears in the journal while the
    // third one does not.
    EXPECT_EQ(journal, (Journal{"first.SendEvent", "second.SendEvent"}));
    EXPECT_TRUE(third->sent.empty());
}

// Inside the game the error ends at the engine's boundary, which logs it.
struct SendsOnStart : engine::Component {
    // Must be set before the first Step: Start dereferences it without a check.
    IAnalytics* target = nullptr;
    void Start() override {
        // The record lives only until Start returns, so the pointer a recording service keeps may
        // be compared or counted afterwards but not followed.
        DesignEvent record;
        target->SendEvent(&record);
    }
};

TEST_F(AnalyticsCompositeTest, AFailingServiceReachesTheEngineLog) {
    engine::Engine engine;
    composite.AddService(first);
    composite.AddService(second);
    second->failWith = "backend refused";
    LogCapture log;
    // The target is assigned after AddComponent returns, which relies on Start running in Step and
    // not during the add.
    engine.CreateObject("Sender").AddComponent<SendsOnStart>().target = &composite;
    engine.Step();
    // Step returns normally although the service threw; the single error line is the only trace of
    // it.
    EXPECT_EQ(log.Count(LogLevel::Error, "backend refused"), 1) << log.Dump();
    EXPECT_EQ(first->sent.size(), 1u);
}

TEST_F(AnalyticsCompositeTest, DisposeDisposesEachDisposableServiceThenEmpties) {
    auto a = std::make_shared<DisposableAnalytics>("a", &journal);
    auto b = std::make_shared<OtherDisposableAnalytics>("b", &journal);
    composite.AddService(a);
    composite.AddService(first);  // not disposable: skipped
    composite.AddService(b);

    // The same service in a second composite is disposed by each.
    AnalyticsComposite other;
    other.AddService(a);

    composite.Dispose();
    other.Dispose();
    // Service a appears twice because the composites don't track who else has disposed it. A
    // service shared this way must bear repeated Dispose calls.
    EXPECT_EQ(journal, (Journal{"a.Dispose", "b.Dispose", "a.Dispose"}));
    EXPECT_EQ(a->disposals, 2);
    EXPECT_EQ(composite.begin(), composite.end());
    EXPECT_TRUE(other._services.empty());

    // An emptied composite takes services again.
    composite.AddService(a);
    EXPECT_EQ(composite._services.size(), 1u);
}

TEST_F(AnalyticsCompositeTest, AFailingDisposeStopsTheLoopAndKeepsTheList) {
    auto a = std::make_shared<DisposableAnalytics>("a", &journal);
    auto b = std::make_shared<OtherDisposableAnalytics>("b", &journal);
    a->failDispose = true;
    composite.AddService(a);
    composite.AddService(b);
    // The list is emptied only after every Dispose has returned. When a throws, b is not reached
    // and both stay in the list.
    EXPECT_THROW(composite.Dispose(), std::runtime_error);
    EXPECT_EQ(b->disposals, 0);
    EXPECT_EQ(composite._services.size(), 2u);
}

}  // namespace
