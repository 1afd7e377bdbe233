#pragma once

// The stand-in keeps pointers to the views it made (banner, debugger) across scenes and engines, while the
// engine owns and frees them. A view registers itself while it exists, so whether a kept pointer is still
// one of ours costs a lookup, not a walk over every object of the scene.

#include <unordered_set>

namespace admediation {

template <class View>
class LiveViews {
public:
    static bool IsLive(const View* view) {
        return view && Views().count(static_cast<const LiveViews*>(view)) != 0;
    }

protected:
    LiveViews() { Views().insert(this); }
    ~LiveViews() { Views().erase(this); }
    LiveViews(const LiveViews&) = delete;
    LiveViews& operator=(const LiveViews&) = delete;

private:
    static std::unordered_set<const LiveViews*>& Views() {
        static std::unordered_set<const LiveViews*> views;
        return views;
    }
};

}  // namespace admediation
