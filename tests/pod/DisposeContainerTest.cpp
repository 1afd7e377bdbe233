/*
 * Pins down how DisposeContainer treats the objects it holds: the order of disposal, one entry per
 * object, and what remains after a clear or a failed disposal. Each Noting writes its tag into a
 * Journal owned by the test, so one comparison shows both order and number of disposals. The
 * journal is held by bare pointer and must be alive whenever Dispose runs.
 */
#include <gtest/gtest.h>

#include "pod/DisposeContainer.h"
#include "pod/IAdInterstitial.h"
#include "pod/IAdRewarded.h"
#include "tests/pod/PodFakes.h"

using namespace podtest;

namespace {

struct Noting : virtual IDisposable {
    Noting(std::string tag, Journal* journal) : tag(std::move(tag)), journal(journal) {}
    void Dispose() override {
        journal->push_back(tag);
        // The tag is already written at this point, so a failed attempt still shows in the
        // journal.
        if (fail) throw std::runtime_error("dispose failed: " + tag);
    }
    std::string tag;
    Journal* journal;
    bool fail = false;
};

// One object reachable through two disposable interfaces.
struct BothFormats : Noting, IAdInterstitial, IAdRewarded {
    using Noting::Noting;
    void Dispose() override { Noting::Dispose(); }
    bool isInterstitialAvailable() const override { return false; }
    void LoadInterstitial() override {}
    void ShowInterstitial(const std::string&) override {}
    bool isRewardedAvailable() const override { return false; }
    void LoadRewarded() override {}
    void ShowRewardedAd(std::any, RewardCallback, const std::string&) override {}
};

TEST(DisposeContainerTest, DisposesEachMemberOnceInTheOrderAdded) {
    Journal journal;
    DisposeContainer container;
    auto a = std::make_shared<Noting>("a", &journal);
    auto b = std::make_shared<Noting>("b", &journal);
    auto both = std::make_shared<BothFormats>("both", &journal);
    container.Add(b);
    container.Add(a);
    container.Add(b);        // already there
    container.Add(nullptr);  // ignored
    container.Add(std::static_pointer_cast<IAdInterstitial>(both));
    container.Add(std::static_pointer_cast<IAdRewarded>(both));  // the same object by another way

    // Six calls to Add leave three members: b, a and both. The repeats and the null add nothing.
    std::vector<IDisposable*> members;
    for (const auto& member : container) members.push_back(member.get());
    ASSERT_EQ(members.size(), 3u);

    container.DisposeAndClear();
    EXPECT_EQ(journal, (Journal{"b", "a", "both"}));
    EXPECT_EQ(container.begin(), container.end());
    container.DisposeAndClear();
    EXPECT_EQ(journal.size(), 3u) << "emptied: nothing is disposed twice";
}

TEST(DisposeContainerTest, ClearForgetsWithoutDisposing) {
    Journal journal;
    DisposeContainer container;
    container.Add(std::make_shared<Noting>("a", &journal));
    container.Clear();
    // If Clear had kept the object, this call would write "a" into the journal.
    container.DisposeAndClear();
    EXPECT_TRUE(journal.empty());
}

TEST(DisposeContainerTest, AFailingDisposeStopsAndKeepsTheSet) {
    Journal journal;
    DisposeContainer container;
    auto a = std::make_shared<Noting>("a", &journal);
    a->fail = true;
    container.Add(a);
    container.Add(std::make_shared<Noting>("b", &journal));
    EXPECT_THROW(container.DisposeAndClear(), std::runtime_error);
    // The throw from a ends the pass before b is reached, and a itself still counts among the two
    // members left.
    EXPECT_EQ(journal, (Journal{"a"}));
    EXPECT_EQ(container._disposables.size(), 2u);
}

}  // namespace
