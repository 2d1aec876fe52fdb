/*
 * Registers the script classes for the skeleton component, its animation state and track entries,
 * and the web view. Scripts get the state and the entries as small wrappers that keep a Ref to the
 * component and look the state up again at each use, so no pointer into a skeleton is stored
 * between calls. Complete listeners are also recorded in a list of their own, which lets a script
 * function be matched later to the id it was added under. Use of a destroyed skeleton's state and
 * several kinds of bad argument are reported by throwing std::runtime_error.
 */
#include "core/ui/SkeletonWebBindings.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/lua/Class.h"
#include "engine/lua/NotNil.h"
#include "engine/platform/WebView.h"

namespace engine {
namespace {

// The animation state of a skeleton as the scripts hold it: through its component, so that a
// destroyed skeleton is noticed.
struct SkeletonAnimationStateRef {
    Ref<SkeletonAnimation> owner;
    // The reference belongs to the component, so it is for use within the current call and must
    // not be stored.
    SkeletonAnimationState& get() const {
        SkeletonAnimation* s = owner.get();
        if (!s) throw std::runtime_error("attempt to use the animation state of a destroyed SkeletonAnimation");
        return s->AnimationState();
    }
};

// What plays on one track: read live while it still plays there, afterwards the values it had
// when it was last seen.
struct SkeletonAnimationTrackRef {
    Ref<SkeletonAnimation> owner;
    // Copied when the wrapper is made; neither live() nor read() writes to it. Its trackIndex and
    // animation are also the key by which live() finds the entry again.
    SkeletonTrackEntry last;

    // Null when the component is gone, the track has no entry or a different animation plays
    // there. The match is by track and animation alone: if "idle" is started a second time on
    // track 0, a wrapper made for the first run reads the second one.
    const SkeletonTrackEntry* live() const {
        SkeletonAnimation* s = owner.get();
        if (!s) return nullptr;
        const SkeletonTrackEntry* e = s->AnimationState().GetCurrent(last.trackIndex);
        return e && e->animation == last.animation ? e : nullptr;
    }
    // The result refers either into the live state or into this wrapper, so callers copy the value
    // they need at once.
    const SkeletonTrackEntry& read() const {
        const SkeletonTrackEntry* e = live();
        return e ? *e : last;
    }
};

}  // namespace
}  // namespace engine

namespace zirvel {

namespace {

using SkeletonAnimationStateRef = engine::SkeletonAnimationStateRef;
using SkeletonAnimationTrackRef = engine::SkeletonAnimationTrackRef;

using engine::SkeletonAnimation;
using engine::SkeletonAnimationState;
using engine::SkeletonTrackEntry;
using engine::lua::Callable;
using engine::lua::Class;

// Copies the entry into a wrapper, so the pointer need not outlive this call; a null entry becomes
// nullopt.
std::optional<SkeletonAnimationTrackRef> EntryOf(SkeletonAnimation* owner, const SkeletonTrackEntry* e) {
    if (!e) return std::nullopt;
    return SkeletonAnimationTrackRef{owner, *e};
}

// Script functions heard on a state's Complete, by function, so that scripts remove them.
struct CompleteListener {
    // Tells which skeleton's event the id belongs to; an id is handed back only to the event of
    // the same owner.
    engine::Ref<SkeletonAnimation> owner;
    engine::lua::LuaFunctionRef func;
    int id;
};
// One list shared by all skeletons, created at the first call.
std::vector<CompleteListener>& CompleteListeners() {
    static std::vector<CompleteListener> all;
    return all;
}

void BindSkeleton(engine::lua::State& s) {
    // The value properties go through read(), so they still answer after the animation was
    // replaced or the skeleton destroyed; isPlaying asks live() and turns false then.
    Class<SkeletonAnimationTrackRef>(s, "SkeletonTrackEntry")
        .Property("trackIndex", [](const SkeletonAnimationTrackRef& e) { return e.read().trackIndex; })
        .Property("animation", [](const SkeletonAnimationTrackRef& e) { return e.read().animation; })
        .Property("loop", [](const SkeletonAnimationTrackRef& e) { return e.read().loop; })
        .Property("duration", [](const SkeletonAnimationTrackRef& e) { return e.read().duration; })
        .Property("trackTime", [](const SkeletonAnimationTrackRef& e) { return e.read().trackTime; })
        .Property("completed", [](const SkeletonAnimationTrackRef& e) { return e.read().completed; })
        .Property("isPlaying", [](const SkeletonAnimationTrackRef& e) { return e.live() != nullptr; });

    Class<SkeletonAnimationStateRef>(s, "SkeletonAnimationState")
        .Method("SetAnimation",
                [](const SkeletonAnimationStateRef& st, int track, const std::string& name, bool loop) {
                    // Refused before the state is touched, so a bad index changes nothing on the
                    // skeleton.
                    if (track < 0) throw std::runtime_error("SetAnimation: negative track index " + std::to_string(track));
                    return EntryOf(st.owner.get(), st.get().SetAnimation(track, name, loop));
                })
        .Method("GetCurrent", [](const SkeletonAnimationStateRef& st, int track) {
            return EntryOf(st.owner.get(), st.get().GetCurrent(track));
        })
        .Method("ClearTrack", [](const SkeletonAnimationStateRef& st, int track) { st.get().ClearTrack(track); })
        .Method("HasAnimation", [](const SkeletonAnimationStateRef& st, const std::string& name) { return st.get().HasAnimation(name); })
        .Method("AnimationDuration",
                [](const SkeletonAnimationStateRef& st, const std::string& name) { return st.get().AnimationDuration(name); })
        .Method("Update", [](const SkeletonAnimationStateRef& st, float dt) { st.get().Update(dt); })
        .Property("timeScale", [](const SkeletonAnimationStateRef& st) { return st.get().timeScale(); },
                  [](SkeletonAnimationStateRef& st, float v) { st.get().set_timeScale(v); })
        // Listeners of Complete get the entry that completed; a failing one is logged.
        .Method("AddCompleteListener",
                [](const SkeletonAnimationStateRef& st, Callable c) {
                    // Fetched first, because it throws for a destroyed skeleton before anything is
                    // subscribed or recorded.
                    SkeletonAnimationState& state = st.get();
                    engine::Ref<SkeletonAnimation> owner = st.owner;
                    engine::lua::LuaFunctionRef f = c.func;
                    // Captures copies of the owner Ref and the function instead of `st`, since the
                    // listener outlives this call and the script's wrapper may be gone when the
                    // event fires.
                    const int id = state.Complete.Add([owner, f](const SkeletonTrackEntry& e) {
                        f.Invoke(SkeletonAnimationTrackRef{owner, e});
                    });
                    // Records of destroyed skeletons are swept out at each add, whichever skeleton
                    // it is for, so they don't pile up in the shared list.
                    std::erase_if(CompleteListeners(), [](const CompleteListener& l) { return !l.owner; });
                    CompleteListeners().push_back({st.owner, c.func, id});
                })
        .Method("RemoveCompleteListener",
                [](const SkeletonAnimationStateRef& st, Callable c) {
                    SkeletonAnimationState& state = st.get();
                    // Takes off every registration of this function on this skeleton: one added
                    // twice has two records with two ids, and a single call removes both. A
                    // function that was not added matches nothing. The predicate can unsubscribe
                    // as it goes because erase_if applies it exactly once to each element.
                    std::erase_if(CompleteListeners(), [&](const CompleteListener& l) {
                        if (l.owner.get() != st.owner.get() || !l.func.SameValue(c.func)) return false;
                        state.Complete.Remove(l.id);
                        return true;
                    });
                })
        .Property("completeListenerCount", [](const SkeletonAnimationStateRef& st) { return static_cast<int>(st.get().Complete.size()); });

    // `AnimationState` and `state` are two names for the same thing, and each read makes a new
    // wrapper.
    Class<SkeletonAnimation>(s, "SkeletonAnimation")
        .Base<engine::Behaviour>()
        .Property("AnimationState", [](SkeletonAnimation& a) { return SkeletonAnimationStateRef{&a}; })
        .Property("state", [](SkeletonAnimation& a) { return SkeletonAnimationStateRef{&a}; })
        .Property("AnimationName", [](const SkeletonAnimation& a) { return a.AnimationName(); },
                  [](SkeletonAnimation& a, const std::string& name) { a.set_AnimationName(name); })
        .Property("loop", &SkeletonAnimation::loop, [](SkeletonAnimation& a, bool v) { a.set_loop(v); })
        .Property("timeScale", &SkeletonAnimation::timeScale, [](SkeletonAnimation& a, float v) { a.set_timeScale(v); })
        .Method("AddAnimation", [](SkeletonAnimation& a, const std::string& name, float duration) {
            if (name.empty()) throw std::runtime_error("AddAnimation: empty animation name");
            // Written as a negated >= so that NaN, which fails every such comparison, is refused
            // together with negative values; 0 is accepted.
            if (!(duration >= 0.0f)) throw std::runtime_error("AddAnimation: bad duration for " + name);
            a.AddAnimation(name, duration);
        });
}

void BindWebView(engine::lua::State& s) {
    using engine::WebView;
    using engine::WebViewEdge;
    // Scripts pass the edge as a plain number, so the range is checked before the cast: 0 to 4 go
    // through, -1 and 5 throw.
    auto edge = [](int e) {
        if (e < 0 || e > 4) throw std::runtime_error("WebView: no edge " + std::to_string(e));
        return static_cast<WebViewEdge>(e);
    };
    Class<WebView>(s, "WebView")
        .Static("IsWebAddress", [](const std::string& url) { return WebView::IsWebAddress(url); })
        .Property("frame", [](const WebView& v) { return v.frame(); }, [](WebView& v, engine::Rect r) { v.set_frame(r); })
        .Method("Load", [](WebView& v, const std::string& url) { return v.Load(url); })
        .Method("Show", [edge](WebView& v, bool fade, int e, float duration, Callable done) {
            // The function reference is copied into the callback, which keeps it usable if the
            // transition ends after this call has returned.
            engine::lua::LuaFunctionRef f = done.func;
            v.Show(fade, edge(e), duration, [f] { f.Invoke(); });
        })
        .Method("Hide", [edge](WebView& v, bool fade, int e, float duration, Callable done) {
            engine::lua::LuaFunctionRef f = done.func;
            v.Hide(fade, edge(e), duration, [f] { f.Invoke(); });
        })
        .Property("lastFade", &WebView::lastFade)
        .Property("lastEdge", [](const WebView& v) { return static_cast<int>(v.lastEdge()); })
        .Property("lastDuration", &WebView::lastDuration);
}

}  // namespace

void BindSkeletonAndWebView(engine::lua::State& s) {
    BindSkeleton(s);
    BindWebView(s);
}

}  // namespace zirvel
