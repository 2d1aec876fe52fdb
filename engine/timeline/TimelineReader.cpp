/*
 * Checks a timeline's JSON and, when given a target, builds its tracks and clips in the same pass.
 * Control goes down from Document through Tracks and Track to Clip, with a path string that grows
 * at each level and prefixes the problems found. A mistake is recorded rather than thrown, and
 * reading goes on with the next key, clip or track where it can. Without a target the same checks
 * run against throwaway tracks, so both uses report by the same rules.
 */
#include "engine/timeline/TimelineReader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "engine/timeline/TimelineAsset.h"

namespace engine {

namespace {

// Holds the state shared by one pass. `m_out` null means checking only; `m_ctx` null means that
// field values are checked by name but not read. The problem list belongs to the caller and is
// only appended to.
class Reader {
public:
    Reader(TimelineAsset* out, ReadContext* ctx, std::vector<std::string>& problems)
        : m_out(out), m_ctx(ctx), m_problems(problems) {}

    void Document(const Json& doc) {
        if (!doc.is_object()) {
            Problem("", "a timeline is a JSON object");
            return;
        }
        Keys(doc, "", {"duration", "tracks"});
        if (auto d = doc.find("duration"); d != doc.end()) {
            double v = 0.0;
            if (Seconds(*d, "duration", v) && m_out) m_out->fixedDuration = v;
        }
        if (auto t = doc.find("tracks"); t != doc.end()) Tracks(*t, "tracks", nullptr);
    }

private:
    void Problem(const std::string& where, const std::string& what) {
        // The path is empty for the document itself, so its problems carry no prefix.
        m_problems.push_back(where.empty() ? what : where + ": " + what);
    }

    // Only reports: an unknown key does not stop its object from being read.
    void Keys(const Json& obj, const std::string& where, std::initializer_list<std::string_view> known) {
        for (const auto& [key, value] : obj.items()) {
            if (std::find(known.begin(), known.end(), key) == known.end()) Problem(where, "unknown key '" + key + "'");
        }
    }

    // Leaves `out` untouched on failure, so the caller's default stays in place.
    bool Seconds(const Json& v, const std::string& where, double& out) {
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            Problem(where, "must be a number of seconds");
            return false;
        }
        if (v.get<double>() < 0.0) {
            Problem(where, "must not be negative");
            return false;
        }
        out = v.get<double>();
        return true;
    }

    // Gives null alike for a value that is not text, an unregistered name, a type outside `base`
    // and a type that cannot be instantiated. The callers word the problem, as they know the path
    // and what was expected.
    static const TypeInfo* TypeNamed(const Json& v, const TypeInfo* base) {
        if (!v.is_string()) return nullptr;
        const TypeInfo* type = TypeRegistry::Get().Find(v.get<std::string>());
        return type && type->IsA(base) && type->canMakeObject() ? type : nullptr;
    }

    // Names the registered fields are checked against; the values are read by the type.
    void Fields(const Json& fields, const TypeInfo* type, const std::string& where, Object* into) {
        if (!fields.is_object()) {
            Problem(where, "must be a JSON object");
            return;
        }
        // Only known fields are copied over, so one misspelt name is reported and the remaining
        // fields are still read.
        Json good = Json::object();
        for (const auto& [key, value] : fields.items()) {
            if (!type->FindField(key)) Problem(where, "'" + type->name() + "' has no field '" + key + "'");
            else good[key] = value;
        }
        if (into && m_ctx) type->ReadFields(into, good, *m_ctx);
    }

    void Tracks(const Json& list, const std::string& where, TrackAsset* parent) {
        if (!list.is_array()) {
            Problem(where, "must be a list of tracks");
            return;
        }
        // The index goes into the path, so a nested track reads as `tracks[1].tracks[0]`. Track
        // returns on its own errors, which leaves its siblings to be read.
        for (size_t i = 0; i < list.size(); ++i) Track(list[i], where + "[" + std::to_string(i) + "]", parent);
    }

    void Track(const Json& t, const std::string& where, TrackAsset* parent) {
        if (!t.is_object()) {
            Problem(where, "a track is a JSON object");
            return;
        }
        Keys(t, where, {"kind", "name", "muted", "fields", "clips", "tracks"});
        const TypeInfo* trackBase = TypeRegistry::Get().Of<TrackAsset>();
        auto k = t.find("kind");
        const TypeInfo* type = k == t.end() ? nullptr : TypeNamed(*k, trackBase);
        if (!type) {
            // A kind that is not text is printed as JSON, so 5 gives "unknown track kind 5".
            // Returning here also skips the clips and sub-tracks, whose rules depend on the kind.
            Problem(where, k == t.end() ? std::string("a track needs a \"kind\"")
                                        : "unknown track kind " + (k->is_string() ? "'" + k->get<std::string>() + "'" : k->dump()));
            return;
        }
        // A wrong name or muted value is reported, but the track is kept with the default.
        std::string name;
        if (auto n = t.find("name"); n != t.end()) {
            if (n->is_string()) name = n->get<std::string>();
            else Problem(where + ".name", "must be text");
        }
        bool muted = false;
        if (auto m = t.find("muted"); m != t.end()) {
            if (m->is_boolean()) muted = m->get<bool>();
            else Problem(where + ".muted", "must be true or false");
        }
        // A scratch track tells what the kind takes when only checking.
        std::unique_ptr<Object> scratch;
        // Points either at a track the timeline owns or at the scratch one, which dies when this
        // call returns. It must not be stored anywhere in the second case.
        TrackAsset* track = nullptr;
        if (m_out) {
            track = m_out->CreateTrack(type->name(), parent, name);
            if (!track) return;
            track->set_muted(muted);
        } else {
            scratch = type->NewObject();
            track = dynamic_cast<TrackAsset*>(scratch.get());
            if (!track) return;
        }
        // Passing null when checking still reports unknown field names but writes nothing to the
        // scratch track.
        if (auto f = t.find("fields"); f != t.end()) Fields(*f, type, where + ".fields", m_out ? track : nullptr);
        if (auto c = t.find("clips"); c != t.end()) {
            if (track->isGroup()) Problem(where + ".clips", "a group holds no clips");
            else if (!c->is_array()) Problem(where + ".clips", "must be a list of clips");
            else {
                for (size_t i = 0; i < c->size(); ++i) Clip((*c)[i], where + ".clips[" + std::to_string(i) + "]", *track);
            }
            if (m_out) {
                // Sorting waits until the whole list is read, as clips are appended in document
                // order. Starts 3, 1, 1 become 1, 1, 3, with the two equal ones in their authored
                // order. Sorting moves clips between slots, so a reference to a clip taken earlier
                // may then show another one.
                std::stable_sort(track->clips().begin(), track->clips().end(),
                                 [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
            }
        }
        // A scratch track is not passed on as a parent; when checking, sub-tracks do not need one.
        if (auto s = t.find("tracks"); s != t.end()) Tracks(*s, where + ".tracks", m_out ? track : nullptr);
    }

    void Clip(const Json& c, const std::string& where, TrackAsset& track) {
        if (!c.is_object()) {
            Problem(where, "a clip is a JSON object");
            return;
        }
        Keys(c, where, {"start", "duration", "clipIn", "timeScale", "displayName", "easeIn", "easeOut", "asset"});
        // Filled in locally and added to the track at the very end, so a rejected clip leaves no
        // trace there.
        TimelineClip clip;
        bool ok = true;
        // A bad number clears `ok` instead of returning, so one pass can report several mistakes
        // in the same clip. A missing optional key keeps the default from TimelineClip.
        auto seconds = [&](const char* key, double& out, bool required) {
            auto v = c.find(key);
            if (v == c.end()) {
                if (required) {
                    Problem(where, std::string("a clip needs a \"") + key + "\"");
                    ok = false;
                }
                return;
            }
            if (!Seconds(*v, where + "." + key, out)) ok = false;
        };
        seconds("start", clip.start, false);
        seconds("duration", clip.duration, true);
        seconds("clipIn", clip.clipIn, false);
        seconds("easeIn", clip.easeInDuration, false);
        seconds("easeOut", clip.easeOutDuration, false);
        if (auto s = c.find("timeScale"); s != c.end()) {
            if (!s->is_number() || !std::isfinite(s->get<double>()) || s->get<double>() <= 0.0) {
                Problem(where + ".timeScale", "must be a number above 0");
                ok = false;
            } else {
                clip.timeScale = s->get<double>();
            }
        }
        // The small margin absorbs rounding: eases of 0.1 and 0.2 add up to slightly more than 0.3
        // in doubles, yet fit a clip of 0.3 s. Checked only while `ok` holds, because a rejected
        // value would leave a default in the sum.
        if (ok && clip.easeInDuration + clip.easeOutDuration > clip.duration + 1e-9) {
            Problem(where, "the ease in and out are longer than the clip");
            ok = false;
        }
        if (auto d = c.find("displayName"); d != c.end()) {
            if (d->is_string()) clip.displayName = d->get<std::string>();
            else Problem(where + ".displayName", "must be text");
        }
        // The track decides which assets it takes, which is why checking needs a real instance of
        // its kind.
        const TypeInfo* assetBase = TypeRegistry::Get().Find(track.clipBaseType());
        const TypeInfo* assetType = nullptr;
        // Points into the document, which outlives this call; nothing is copied until the fields
        // are filtered below.
        const Json* fields = nullptr;
        if (auto a = c.find("asset"); a != c.end()) {
            if (!a->is_object()) {
                Problem(where + ".asset", "must be a JSON object");
                return;
            }
            Keys(*a, where + ".asset", {"type", "fields"});
            if (auto ty = a->find("type"); ty != a->end()) {
                assetType = TypeNamed(*ty, assetBase);
                if (!assetType) {
                    Problem(where + ".asset.type", (ty->is_string() ? "'" + ty->get<std::string>() + "'" : ty->dump()) +
                                                       " is not a clip type that a " + std::string(track.kind()) + " takes");
                    return;
                }
            }
            if (auto f = a->find("fields"); f != a->end()) fields = &*f;
        }
        // A named type wins over the track's default. The default passes the same test against
        // `assetBase`, so one that does not fit counts as no type at all.
        if (!assetType && !track.defaultClipType().empty()) assetType = TypeNamed(Json(std::string(track.defaultClipType())), assetBase);
        if (!assetType) {
            Problem(where, "a clip of a " + std::string(track.kind()) + " needs an asset type");
            return;
        }
        // Reports bad field names before the exit below, so they show up when only checking and
        // for a clip already rejected. The target is null because the asset does not exist yet.
        if (fields) Fields(*fields, assetType, where + ".asset.fields", nullptr);
        if (!ok || !m_out) return;
        auto* asset = dynamic_cast<PlayableAsset*>(assetType->NewObject().release());
        if (!asset) return;
        asset->set_name(clip.displayName);
        // The pointer was released from its unique_ptr, so from here the timeline's list is what
        // keeps track of the asset.
        m_out->Own(asset);
        if (fields && fields->is_object() && m_ctx) {
            // Filters by name again without a report, since the check above has already recorded
            // the unknown fields.
            Json good = Json::object();
            for (const auto& [key, value] : fields->items()) {
                if (assetType->FindField(key)) good[key] = value;
            }
            assetType->ReadFields(asset, good, *m_ctx);
        }
        clip.asset = asset;
        track.clips().push_back(std::move(clip));
    }

    TimelineAsset* m_out;
    ReadContext* m_ctx;
    std::vector<std::string>& m_problems;
};

}  // namespace

// Appends to `problems` without clearing it. References read through `ctx` are left for the caller
// to resolve.
void ReadTimeline(const Json& doc, TimelineAsset* out, ReadContext* ctx, std::vector<std::string>& problems) {
    Reader(out, ctx, problems).Document(doc);
}

}  // namespace engine
