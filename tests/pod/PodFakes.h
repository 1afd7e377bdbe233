/*
 * Supplies fakes that record what reaches them and can be told to fail. A fake with a journal
 * writes its line first and throws afterwards, so a test can tell a call that failed from one that
 * never came. Analytics events are also copied by CopyOf and read back by type through As and
 * OfKind. Journals belong to the test and are held by raw pointer: the analytics fakes accept
 * null, the listeners do not.
 */
#pragma once

// Test doubles for the service pod: a recording analytics service and listeners that note their calls.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pod/AnalyticAdActionEvent.h"
#include "pod/AnalyticAdFailedEvent.h"
#include "pod/AnalyticAdRevenueEvent.h"
#include "pod/BusinessEvent.h"
#include "pod/DesignEvent.h"
#include "pod/GenericAnalyticsEvent.h"
#include "pod/IAdDisplayListener.h"
#include "pod/IAdListener.h"
#include "pod/IAdRevenueListener.h"
#include "pod/IAnalytics.h"
#include "pod/IDisposable.h"
#include "pod/ProgressionEvent.h"
#include "pod/UserPropertyEvent.h"

namespace podtest {

using namespace RookGamePod;

// One journal shared by several fakes, so that tests can see the order across them.
using Journal = std::vector<std::string>;

// A copy of a record as it was received (records are not kept by the senders).
struct SentRecord {
    // The address the sender passed, fit for comparing identity only, as the event may be gone by
    // the time a test looks. Read the contents through copy.
    const AnalyticsEvent* pointer = nullptr;
    std::shared_ptr<AnalyticsEvent> copy;

    // Gives null if the copy is of another type or if the event sent was null. A type derived from
    // T matches as well.
    template <class T>
    const T* As() const {
        return dynamic_cast<const T*>(copy.get());
    }
};

// The first cast that matches decides the type of the copy, so a derived event must be tested
// before its base, or its own fields would be cut off.
inline std::shared_ptr<AnalyticsEvent> CopyOf(const AnalyticsEvent* e) {
    if (!e) return nullptr;
    if (auto* r = dynamic_cast<const AnalyticAdActionEvent*>(e)) return std::make_shared<AnalyticAdActionEvent>(*r);
    if (auto* r = dynamic_cast<const AnalyticAdFailedEvent*>(e)) return std::make_shared<AnalyticAdFailedEvent>(*r);
    if (auto* r = dynamic_cast<const AnalyticAdRevenueEvent*>(e)) return std::make_shared<AnalyticAdRevenueEvent>(*r);
    if (auto* r = dynamic_cast<const AnalyticAdEvent*>(e)) return std::make_shared<AnalyticAdEvent>(*r);
    if (auto* r = dynamic_cast<const DesignEvent*>(e)) return std::make_shared<DesignEvent>(*r);
    if (auto* r = dynamic_cast<const ProgressionEvent*>(e)) return std::make_shared<ProgressionEvent>(*r);
    if (auto* r = dynamic_cast<const BusinessEvent*>(e)) return std::make_shared<BusinessEvent>(*r);
    if (auto* r = dynamic_cast<const UserPropertyEvent*>(e)) return std::make_shared<UserPropertyEvent>(*r);
    if (auto* r = dynamic_cast<const GenericAnalyticsEvent*>(e)) return std::make_shared<GenericAnalyticsEvent>(*r);
    // An event of a type not listed above keeps only its AnalyticsEvent part, and As then cannot
    // find it by its own type. A new event type needs a line of its own.
    return std::make_shared<AnalyticsEvent>(*e);
}

// Records every record it is sent; can be told to fail.
class RecordingAnalytics : public IAnalytics {
public:
    explicit RecordingAnalytics(std::string tag = "analytics", Journal* journal = nullptr)
        : tag(std::move(tag)), journal(journal) {}

    void SendEvent(const AnalyticsEvent* event) override {
        if (journal) journal->push_back(tag + ".SendEvent");
        // A failing call is in the journal but not in sent, because the throw comes before the
        // record is stored.
        if (failWith) throw std::runtime_error(*failWith);
        sent.push_back(SentRecord{event, CopyOf(event)});
    }

    // Returns the matching events in the order sent. The pointers lead into copies owned by sent
    // and stay valid while those records exist. Later calls to SendEvent do not disturb them,
    // since a growing vector moves the shared pointers and not the events.
    template <class T>
    std::vector<const T*> OfKind() const {
        std::vector<const T*> found;
        for (const SentRecord& r : sent)
            if (const T* t = r.As<T>()) found.push_back(t);
        return found;
    }

    std::string tag;
    Journal* journal;
    std::vector<SentRecord> sent;
    // Holds the message of the exception to throw. Any value makes SendEvent fail, even an empty
    // text; only an unset optional means success.
    std::optional<std::string> failWith;
};

// Distinct classes, because a composite holds one service per class.
class OtherAnalytics : public RecordingAnalytics {
public:
    using RecordingAnalytics::RecordingAnalytics;
};
class ThirdAnalytics : public RecordingAnalytics {
public:
    using RecordingAnalytics::RecordingAnalytics;
};

// A service with SDK resources.
class DisposableAnalytics : public RecordingAnalytics, public virtual IDisposable {
public:
    using RecordingAnalytics::RecordingAnalytics;
    void Dispose() override {
        // Counted before the possible throw, so this is the number of attempts and not of
        // successful disposals.
        ++disposals;
        if (journal) journal->push_back(tag + ".Dispose");
        if (failDispose) throw std::runtime_error("dispose failed: " + tag);
    }
    int disposals = 0;
    bool failDispose = false;
};
class OtherDisposableAnalytics : public DisposableAnalytics {
public:
    using DisposableAnalytics::DisposableAnalytics;
};

// What the noting listeners share: each call goes into the journal as "<tag>.<call>", then the listener
// throws if the test says so.
struct CallNoter {
    CallNoter(std::string tag, Journal* journal) : tag(std::move(tag)), journal(journal) {}
    // Uses the journal without a null check, so a listener must be given a real one.
    void Write(const std::string& call) {
        journal->push_back(tag + "." + call);
        if (fail) throw std::runtime_error("listener failed: " + tag);
    }
    // With the tag "a", the call "AdShow" and the id "u4", the line reads "a.AdShow(u4)".
    void Note(const std::string& what, const AdInfo& info) { Write(what + "(" + info.id + ")"); }
    std::string tag;
    Journal* journal;
    bool fail = false;
};

// Notes every ad-lifecycle call as "<tag>.<operation>".
class NotingAdListener : public IAdListener, public CallNoter {
public:
    explicit NotingAdListener(std::string tag, Journal* journal) : CallNoter(std::move(tag), journal) {}
    void AdRequested(const AdInfo& i) override { Note("AdRequested", i); }
    void AdLoaded(const AdInfo& i) override { Note("AdLoaded", i); }
    void AdFailedShow(const AdInfo& i, AdFailedReason r) override {
        // The numeric value of the reason becomes part of the name, so a value of 2 gives
        // "AdFailedShow2(u3)". Renumbering the enum would change the lines that tests expect.
        Note("AdFailedShow" + std::to_string(static_cast<int>(r)), i);
    }
    void AdShow(const AdInfo& i) override { Note("AdShow", i); }
    void AdClicked(const AdInfo& i) override { Note("AdClicked", i); }
    void AdRewardReceived(const AdInfo& i) override { Note("AdRewardReceived", i); }
};

class NotingDisplayListener : public IAdDisplayListener, public CallNoter {
public:
    explicit NotingDisplayListener(std::string tag, Journal* journal) : CallNoter(std::move(tag), journal) {}
    void AdDisplayed(const AdInfo& i) override { Note("AdDisplayed", i); }
    void AdHidden(const AdInfo& i) override { Note("AdHidden", i); }
};

class NotingRevenueListener : public IAdRevenueListener, public CallNoter {
public:
    explicit NotingRevenueListener(std::string tag, Journal* journal) : CallNoter(std::move(tag), journal) {}
    void AdRevenuePaid(const AdInfo& i, double revenue) override {
        // Goes straight to Write because Note has room for the id only. An id "r" with 0.25 gives
        // "AdRevenuePaid(r,0.250000)".
        Write("AdRevenuePaid(" + i.id + "," + std::to_string(revenue) + ")");
    }
};

// A display listener that also holds resources.
class DisposableDisplayListener : public NotingDisplayListener, public virtual IDisposable {
public:
    using NotingDisplayListener::NotingDisplayListener;
    void Dispose() override {
        // Bypasses Write, so that fail governs the listener calls and failDispose alone governs
        // disposal.
        journal->push_back(tag + ".Dispose");
        if (failDispose) throw std::runtime_error("dispose failed: " + tag);
    }
    bool failDispose = false;
};

}  // namespace podtest
