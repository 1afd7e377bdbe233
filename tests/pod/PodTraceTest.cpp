#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Trace.h"
#include "pod/AdDisplayListenerComposite.h"
#include "pod/AdListenerComposite.h"
#include "pod/AnalyticsComposite.h"
#include "pod/BusinessEvent.h"
#include "pod/DesignEvent.h"
#include "pod/ProgressionEvent.h"
#include "tests/pod/PodFakes.h"

using namespace podtest;

namespace {

// What the pod's composites put in a tester's trace: each ad moment and each analytics record sent.
class PodTrace : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the file name, so two tests run side by side do not write
        // into one file.
        file = std::filesystem::temp_directory_path() /
               (std::string("gyrelance-pod-trace-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An empty optional means the trace opened. A fatal failure here makes gtest skip the test
        // body, while TearDown still runs.
        ASSERT_EQ(engine::Trace::Open(file), std::nullopt);
    }
    void TearDown() override {
        // Closed before the file is removed. The error_code overload keeps a failed removal from
        // throwing out of TearDown.
        engine::Trace::Close();
        std::error_code error;
        std::filesystem::remove(file, error);
    }
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(file);
        // parse throws on a line that is not complete JSON, which fails the test.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    std::filesystem::path file;
};

// The adapters trace each request (the game's trace shows them, tests/scene/TraceTest.cpp); the display
// composite traces what is shown and closed, and the lifecycle composite adds nothing of its own.
TEST_F(PodTrace, ShowAndCloseAreTracedWithTheAdMaskedAndItsNetwork) {
    AdListenerComposite listeners;
    AdDisplayListenerComposite display;
    AdInfo info;
    info.id = "rewarded-unit";
    info.networkName = "StandIn";
    listeners.AdRequested(info);
    listeners.AdLoaded(info);
    display.AdDisplayed(info);
    display.AdHidden(info);

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    const char* events[] = {"ad_shown", "ad_closed"};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(lines[i]["event"], events[i]);
        // The ad unit identifier as the journals write it: whether there is one, never what it is.
        EXPECT_EQ(lines[i]["ad"], "(set, 13 characters)");
        EXPECT_EQ(lines[i]["network"], "StandIn");
    }
}

TEST_F(PodTrace, EachAnalyticsRecordSentIsTracedOnceByKindWithoutItsReceipt) {
    Journal journal;
    AnalyticsComposite composite;
    // Two services are needed to tell one line a record from one line a delivery: three records
    // sent to two services would otherwise give six lines.
    composite.AddService(std::make_shared<RecordingAnalytics>("first", &journal));
    composite.AddService(std::make_shared<OtherAnalytics>("second", &journal));

    DesignEvent design;
    design.name = "rate_shown";
    design.paramName = "rate:shown";
    design.eventValue = 2;
    ProgressionEvent progression;
    progression.status = ProgressionEventStatus::Complete;
    progression.progression01 = "level";
    progression.progression02 = "12";
    BusinessEvent purchase;
    purchase.itemId = "remove_ads";
    purchase.receipt = "secret-receipt-text";
    composite.SendEvent(&design);
    composite.SendEvent(&progression);
    composite.SendEvent(&purchase);

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u) << "one line a record, however many services";
    EXPECT_EQ(lines[0]["kind"], "DesignEvent");
    EXPECT_EQ(lines[0]["name"], "rate_shown");
    EXPECT_EQ(lines[0]["param"], "rate:shown");
    EXPECT_EQ(lines[0]["value"], 2);
    EXPECT_EQ(lines[1]["kind"], "ProgressionEvent");
    // The status is traced as the enum's number, here 2 for Complete.
    EXPECT_EQ(lines[1]["status"], 2);
    EXPECT_EQ(lines[1]["progression02"], "12");
    // progression03 was left unset above, so its key is absent instead of holding an empty text.
    EXPECT_FALSE(lines[1].contains("progression03"));
    EXPECT_EQ(lines[2]["kind"], "BusinessEvent");
    std::ifstream in(file);
    // The raw text is searched, so the receipt would be found under whatever key it was written.
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(all.find("secret-receipt-text"), std::string::npos);
}

}  // namespace
